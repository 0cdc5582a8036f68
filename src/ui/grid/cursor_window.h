#pragma once
#include "data/cursor_rows.h"

#include <QVariant>

#include <vector>

namespace tivra {

class TDbfDataSet;

// The rows of a table cursor a grid shows: a stretch of the cursor's order around its current
// row, read by key and never counted, so a jump to any row of a large table costs one indexed
// read. Grid row 0 is the first row of the stretch, not of the table; the stretch grows at
// either end as the grid scrolls and is read again around the current row after a jump. The
// rows are kept in one block (CursorRows) reused from jump to jump.
class CursorWindow
{
public:
    explicit CursorWindow(TDbfDataSet &cursor) : cursor_(cursor) {}

    // Reads the stretch again: up to `before` rows before the current row, then the current row
    // and up to `after` rows past it; from the first row when the cursor is on none.
    void centre(int before, int after);
    // Holds the current row alone, as the cursor's last seek read it (one row around it, none
    // before), for a grid that reads the rows around it later with centre; false when the seek
    // read it otherwise.
    bool holdCurrent();
    // Reads up to `count` more rows at the end; answers how many came.
    int fetchAfter(int count);
    // Reads up to `count` rows before the first one without adding them yet; answers how many came.
    int readBefore(int count);
    // Puts the rows readBefore read at the start: every grid row moves down by their number.
    void prependRead();
    void clear();

    int size() const { return int(order_.size()); }
    bool atStart() const { return atStart_; }
    bool atEnd() const { return atEnd_; }
    // The grid row of a record; -1 when the stretch lacks it.
    int indexOf(qint64 recno) const;
    qint64 recno(int row) const;
    // pos 1-based, as the cursor numbers fields; character text as the grid shows it, without
    // the blanks that pad it.
    QVariant value(int row, int pos) const;

private:
    void show(int blockRow);

    TDbfDataSet &cursor_;
    CursorRows rows_;            // every row read since the stretch was last read again
    std::vector<int> order_;     // grid row -> row of the block
    std::vector<qint64> recnos_; // grid row -> record number
    std::vector<int> pending_;   // rows read before the first, nearest first, not shown yet
    bool atStart_ = true, atEnd_ = true;
};

} // namespace tivra
