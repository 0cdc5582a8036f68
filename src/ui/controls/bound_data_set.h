#pragma once
#include "data/sql/grid_filter.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

namespace tivra {

// One field as controls and grids see it: name, xBase type letter (C N D L M), width, decimals.
struct BoundField
{
    QString name;
    QChar type = u'C';
    int length = 0;
    int decimals = 0;
};

// What controls and grids need of a dataset: its fields, its rows (fetched on demand, so a large
// table is read a screen at a time), the current row, and searches in the current order.
// Record sets, table cursors and in-memory tables of the data layer answer it through small
// adapters. GUI thread only.
//
// Conditions are SQLite SQL with "?" parameters; values are always bound, never pasted.
class BoundDataSet : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QList<BoundField> fields() const = 0;
    virtual bool isOpen() const { return true; }

    // Rows read so far; more come through fetchMore (answers how many were added).
    virtual int rowCount() const = 0;
    virtual bool canFetchMore() const { return false; }
    virtual int fetchMore(int rows) { Q_UNUSED(rows); return 0; }
    // Every row is in memory already: a grid shows them all at once instead of a chunk at a time,
    // so a jump to a far row adds no rows to the view.
    virtual bool rowsInMemory() const { return false; }
    // A dataset that shows a stretch of a larger order may also have rows before its row 0; they
    // come through fetchBefore, between rowsAboutToBeAddedAtTop and rowsAddedAtTop, and every
    // row (the current one too) moves down by their number.
    virtual bool canFetchBefore() const { return false; }
    virtual int fetchBefore(int rows) { Q_UNUSED(rows); return 0; }
    virtual QVariant value(int row, int field) const = 0;
    virtual bool setValue(int row, int field, const QVariant &value);
    // A new row is being appended and not yet written.
    virtual bool isAppending() const { return false; }

    // The ORDER BY text of the current order ("NOME", "VALOR DESC"); empty for the natural order.
    virtual QString order() const = 0;
    virtual bool setOrder(const QString &expression, bool descending) = 0;

    // First row, in the current order, whose field begins with `prefix` ignoring case; -1 if none.
    virtual int seek(int field, const QString &prefix) = 0;
    // First row, in the current order, that meets the condition; -1 if none.
    virtual int locate(const QString &condition, const QVariantList &parameters) = 0;
    // Keeps only the rows that meet the condition (empty: every row).
    virtual bool setFilter(const QString &condition, const QVariantList &parameters) = 0;
    // The grid's filter bar as the filter; entries that cannot filter come back cleared.
    virtual bool applyGridFilter(QList<sql::GridFilterColumn> &columns);

    // How many rows the grid over it shows at once (0: not known), so a dataset that reads a
    // stretch of rows around the current one reads no more than the grid needs.
    void setRowsShown(int rows) { rowsShown_ = rows; }
    int rowsShown() const { return rowsShown_; }

    int fieldIndex(const QString &name) const; // without case; -1 when missing
    int currentRow() const { return current_; }
    // Moves to the row (0-based); false when the dataset would not leave its row.
    bool setCurrentRow(int row);
    QVariant fieldValue(const QString &name) const;
    bool setFieldValue(const QString &name, const QVariant &value);

Q_SIGNALS:
    void currentRowChanged(int row);
    void valueChanged(int row, int field); // field -1: the whole row
    // Order, filter or content changed: every row is to be read again.
    void rowsReset();
    // The same order read again around another current row (a jump past the rows read): the
    // fields stay, so a grid keeps its columns and layout and only repaints its rows.
    void rowsReread();
    void rowsAboutToBeAddedAtTop(int count);
    void rowsAddedAtTop(int count);

protected:
    // Positions the underlying dataset; the default has nothing to move.
    virtual bool moveTo(int row) { Q_UNUSED(row); return true; }
    // The dataset moved by itself: tells the controls without moving it again.
    void noteCurrentRow(int row);
    // Rows were added before the current one: its number changes, the row itself does not.
    void renumberCurrentRow(int row) { current_ = row; }

private:
    int current_ = -1;
    int rowsShown_ = 0;
};

} // namespace tivra
