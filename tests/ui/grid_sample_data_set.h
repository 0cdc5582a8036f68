#pragma once
#include "data/db/connection.h"
#include "ui/controls/bound_data_set.h"

#include <QList>

namespace tivra::test {

// A small table in a private SQLite database, served the way the grids and controls read
// datasets: rows in chunks, the current order, searches and filters as bound SQL.
class SampleDataSet : public BoundDataSet
{
    Q_OBJECT
public:
    SampleDataSet(const QList<BoundField> &fields, const QList<QVariantList> &rows, int chunk = 50);

    QList<BoundField> fields() const override { return fields_; }
    int rowCount() const override { return fetched_; }
    bool canFetchMore() const override { return fetched_ < rows_.size(); }
    int fetchMore(int rows) override;
    QVariant value(int row, int field) const override;
    bool setValue(int row, int field, const QVariant &value) override;
    QString order() const override { return order_; }
    bool setOrder(const QString &expression, bool descending) override;
    int seek(int field, const QString &prefix) override;
    int locate(const QString &condition, const QVariantList &parameters) override;
    bool setFilter(const QString &condition, const QVariantList &parameters) override;

    int totalRows() const { return int(rows_.size()); }
    // What the last locate and filter received, to show that typed text arrives bound.
    QString lastCondition;
    QVariantList lastParameters;

private:
    bool reload();
    int rowOfRecno(qint64 recno);
    QVariant typed(const QVariant &stored, const BoundField &field) const;

    QList<BoundField> fields_;
    db::Connection db_;
    QString order_;
    QString filter_;
    QVariantList filterParameters_;
    QList<qint64> recnos_;
    QList<QVariantList> rows_;
    int fetched_ = 0;
    int chunk_;
};

} // namespace tivra::test
