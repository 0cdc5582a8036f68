#include "ui/grid/cursor_window.h"

#include "data/dbf_data_set.h"

#include <algorithm>

namespace tivra {

void CursorWindow::clear()
{
    rows_.clear();
    index_.clear();
    atStart_ = atEnd_ = true;
}

void CursorWindow::centre(int before, int after)
{
    clear();
    if (!cursor_.IsOpen())
        return;
    if (!cursor_.Eof()) {
        // One row more than wanted tells whether the stretch starts at the first row.
        QList<QVariantList> earlier = cursor_.RowsBefore(cursor_.CurrentPlace(), before + 1);
        atStart_ = earlier.size() <= before;
        if (!atStart_)
            earlier.removeLast();
        std::reverse(earlier.begin(), earlier.end());
        append(earlier);
    }
    atEnd_ = false;
    fetchAfter(after + 1);
}

int CursorWindow::fetchAfter(int count)
{
    if (atEnd_ || count <= 0)
        return 0;
    const TDbfDataSet::Place from = rows_.isEmpty() ? TDbfDataSet::Place() : cursor_.PlaceOf(rows_.last());
    const QList<QVariantList> more = cursor_.RowsAfter(from, count);
    atEnd_ = more.size() < count;
    append(more);
    return int(more.size());
}

void CursorWindow::append(const QList<QVariantList> &rows)
{
    for (const QVariantList &row : rows) {
        index_.insert(cursor_.PlaceOf(row).recno, int(rows_.size()));
        rows_ << row;
    }
}

qint64 CursorWindow::recno(int row) const
{
    return row >= 0 && row < rows_.size() ? cursor_.PlaceOf(rows_.at(row)).recno : 0;
}

QVariant CursorWindow::value(int row, int pos) const
{
    if (row < 0 || row >= rows_.size() || pos < 1 || pos >= rows_.at(row).size())
        return {};
    return rows_.at(row).at(pos - 1);
}

} // namespace tivra
