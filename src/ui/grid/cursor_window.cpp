#include "ui/grid/cursor_window.h"

#include "data/dbf_data_set.h"

#include <algorithm>

namespace tivra {

void CursorWindow::clear()
{
    rows_.clear();
    index_.clear();
    first_ = 0;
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

QList<QVariantList> CursorWindow::readBefore(int count)
{
    if (atStart_ || count <= 0 || rows_.isEmpty())
        return {};
    QList<QVariantList> earlier = cursor_.RowsBefore(cursor_.PlaceOf(rows_.first()), count);
    atStart_ = earlier.size() < count;
    std::reverse(earlier.begin(), earlier.end());
    return earlier;
}

void CursorWindow::prepend(const QList<QVariantList> &rows)
{
    first_ -= rows.size();
    for (qsizetype i = 0; i < rows.size(); ++i)
        index_.insert(cursor_.PlaceOf(rows.at(i)).recno, first_ + i);
    rows_ = rows + rows_;
}

void CursorWindow::append(const QList<QVariantList> &rows)
{
    for (const QVariantList &row : rows) {
        index_.insert(cursor_.PlaceOf(row).recno, first_ + rows_.size());
        rows_ << row;
    }
}

int CursorWindow::indexOf(qint64 recno) const
{
    const auto it = index_.constFind(recno);
    return it == index_.cend() ? -1 : int(*it - first_);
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
