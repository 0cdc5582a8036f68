#pragma once
#include "ui/controls/bound_data_set.h"
#include "ui/grid/prefix_index.h"

namespace tivra {

// Rows held in memory (a list of lists) as a dataset: fields named "1", "2"... typed from the
// first row. Sorting reorders a copy; the rows as given stay to come back to.
class ArrayDataSet : public BoundDataSet
{
    Q_OBJECT
public:
    using BoundDataSet::BoundDataSet;

    void setRows(const QList<QVariantList> &rows);
    const QList<QVariantList> &rows() const { return rows_; }
    QVariantList takeRow(int row);

    QList<BoundField> fields() const override { return fields_; }
    int rowCount() const override { return int(rows_.size()); }
    bool rowsInMemory() const override { return true; }
    // A text field typed into often: a search in it halves the rows instead of walking them,
    // through an index of its text made when the rows are set (PrefixIndex). -1: none.
    void setSearchField(int field);
    QVariant value(int row, int field) const override;
    bool setValue(int row, int field, const QVariant &value) override;
    QString order() const override { return order_; }
    // Orders by a field ("2", "2 DESC"); an empty expression gives back the rows as set.
    bool setOrder(const QString &expression, bool descending) override;
    int seek(int field, const QString &prefix) override;
    // Rows in memory have no SQL: conditions find nothing and filter nothing.
    int locate(const QString &condition, const QVariantList &parameters) override;
    bool setFilter(const QString &condition, const QVariantList &parameters) override;

private:
    void reset();
    void indexSearchField();

    QList<QVariantList> given_;
    QList<QVariantList> rows_;
    QList<BoundField> fields_;
    QString order_;
    struct SeekMark
    {
        int field = -1;
        QString prefix; // null: no seek since the rows last changed
        int row = 0;    // the row it found; the row count when none
    };
    SeekMark lastSeek_;
    int searchField_ = -1;
    PrefixIndex index_; // of searchField_, over the rows as they stand; cleared when they change
};

} // namespace tivra
