#pragma once
#include "ui/controls/bound_data_set.h"

namespace tivra {

class TBQSADSRecords;

// A query record set as grids and controls see it. The record set stays the caller's; its row
// moves, re-reads and writes reach the grid, and the grid's moves reach it.
class RecordsDataSet : public BoundDataSet
{
    Q_OBJECT
public:
    explicit RecordsDataSet(TBQSADSRecords &records, QObject *parent = nullptr);
    ~RecordsDataSet() override;

    TBQSADSRecords &records() const { return records_; }

    QList<BoundField> fields() const override;
    bool isOpen() const override;
    int rowCount() const override;
    QVariant value(int row, int field) const override;
    bool setValue(int row, int field, const QVariant &value) override;
    bool isAppending() const override;
    QString order() const override;
    bool setOrder(const QString &expression, bool descending) override;
    int seek(int field, const QString &prefix) override;
    int locate(const QString &condition, const QVariantList &parameters) override;
    bool setFilter(const QString &condition, const QVariantList &parameters) override;
    bool applyGridFilter(QList<sql::GridFilterColumn> &columns) override;

protected:
    bool moveTo(int row) override;

private:
    void followMove();

    TBQSADSRecords &records_;
};

// The type letter grids and pictures use for a column type of the data layer (C V Q M N B I D L).
QChar boundType(const QString &columnType);

} // namespace tivra
