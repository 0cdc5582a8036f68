#pragma once
#include <QHash>
#include <QList>
#include <QVariant>

namespace tivra {

class TDbfDataSet;

// The rows of a table cursor a grid shows: a stretch of the cursor's order around its current
// row, read by key and never counted, so a jump to any row of a large table costs a few indexed
// reads. Grid row 0 is the first row of the stretch, not of the table; the stretch grows at
// either end as the grid scrolls and is read again around the current row after a jump.
class CursorWindow
{
public:
    explicit CursorWindow(TDbfDataSet &cursor) : cursor_(cursor) {}

    // Reads the stretch again: up to `before` rows before the current row, then the current row
    // and up to `after` rows past it; from the first row when the cursor is on none.
    void centre(int before, int after);
    // Reads up to `count` more rows at the end; answers how many came.
    int fetchAfter(int count);
    // Reads up to `count` rows before the first one, in order, without adding them yet.
    QList<QVariantList> readBefore(int count);
    // Puts rows read by readBefore at the start: every grid row moves down by their number.
    void prepend(const QList<QVariantList> &rows);
    void clear();

    int size() const { return int(rows_.size()); }
    bool atStart() const { return atStart_; }
    bool atEnd() const { return atEnd_; }
    // The grid row of a record; -1 when the stretch lacks it.
    int indexOf(qint64 recno) const;
    qint64 recno(int row) const;
    QVariant value(int row, int pos) const; // pos 1-based, as the cursor numbers fields

private:
    void append(const QList<QVariantList> &rows);

    TDbfDataSet &cursor_;
    QList<QVariantList> rows_;
    QHash<qint64, qint64> index_; // record number -> place; grid row = place - first_
    qint64 first_ = 0;
    bool atStart_ = true, atEnd_ = true;
};

} // namespace tivra
