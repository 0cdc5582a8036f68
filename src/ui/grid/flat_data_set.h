#pragma once
#include "data/db/flat_rows.h"
#include "ui/controls/bound_data_set.h"
#include "ui/grid/prefix_index.h"

#include <memory>
#include <string>
#include <vector>

namespace tivra {

// The rows of a large query held flat (db::FlatRows) as a read-only dataset: fields named "1",
// "2"... typed from the first row, as ArrayDataSet names them; a cell becomes a value only when
// the grid shows it. Sorting orders row numbers; the rows stay as read.
class FlatDataSet : public BoundDataSet
{
    Q_OBJECT
public:
    using BoundDataSet::BoundDataSet;

    // The same rows given again are shown again from the top, keeping their index.
    void setRows(std::shared_ptr<const db::FlatRows> rows);
    const db::FlatRows &rows() const { return *rows_; }
    // The row of the rows as read that the dataset shows at `row`; -1 outside.
    int rowAt(int row) const;

    QList<BoundField> fields() const override { return fields_; }
    int rowCount() const override { return int(rows_->size()); }
    bool rowsInMemory() const override { return true; }
    // A text field typed into often: a search in it halves the rows through an index of its text
    // made when the rows are set. -1: none.
    void setSearchField(int field);
    QVariant value(int row, int field) const override;
    QString order() const override { return order_; }
    // Orders by a field ("2", "2 DESC"); an empty expression gives back the rows as read.
    bool setOrder(const QString &expression, bool descending) override;
    int seek(int field, const QString &prefix) override;
    // Rows in memory have no SQL: conditions find nothing and filter nothing.
    int locate(const QString &condition, const QVariantList &parameters) override;
    bool setFilter(const QString &condition, const QVariantList &parameters) override;

private:
    void reset();
    void indexSearchField();
    // The cell's text without case, into `out` (cleared first).
    void folded(int row, int field, std::string &out) const;

    std::shared_ptr<const db::FlatRows> rows_ = std::make_shared<const db::FlatRows>();
    std::vector<int> shown_; // the rows in the order asked for; empty: as read
    QList<BoundField> fields_;
    QString order_;
    int searchField_ = -1;
    PrefixIndex index_; // of searchField_, over the rows as shown
    struct SeekMark
    {
        int field = -1;
        QString prefix; // null: no seek since the rows last changed
        int row = 0;    // the row it found; the row count when none
    };
    SeekMark lastSeek_;
};

} // namespace tivra
