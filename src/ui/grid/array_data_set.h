#pragma once
#include "ui/controls/bound_data_set.h"

#include <string>
#include <vector>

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
    // through the rows themselves when they stand in the order of its text (as the query that
    // read them sorts them), else through an index of its text made when the rows are set.
    // -1: none.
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
    bool sortedAround(int row) const;
    int seekByHalves(const QString &prefix) const;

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
    bool sorted_ = false; // the rows stand in the order of searchField_'s text
    // Else, when indexed: the texts without case in their order, the row of each, and the least
    // row over spans of them (a segment tree, leaves from index 0 of the second half).
    bool indexed_ = false;
    std::vector<std::string> folded_;
    QList<int> foldedRows_;
    std::vector<int> least_;
};

} // namespace tivra
