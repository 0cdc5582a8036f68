/*
 * Keeps a table cursor's rows in one block, with order_ and recnos_ mapping each grid row to a
 * block row and its record number side by side. centre and holdCurrent rebuild the stretch;
 * fetchAfter appends at the end, while the top grows in two calls, readBefore then prependRead, so
 * the count is known before grid rows shift.
 */
#include "ui/grid/cursor_window.h"

#include "data/table_data_set.h"

namespace tivra {

void CursorWindow::clear()
{
    rows_.clear();
    order_.clear();
    recnos_.clear();
    pending_.clear();
    atStart_ = atEnd_ = true;
}

void CursorWindow::show(int blockRow)
{
    order_.push_back(blockRow);
    recnos_.push_back(cursor_.RecNoOf(rows_, blockRow));
}

void CursorWindow::centre(int before, int after)
{
    clear();
    if (!cursor_.IsOpen())
        return;
    // On no row, atEnd_ is lifted so fetchAfter, with no shown row to start from, reads from a
    // default Place.
    if (cursor_.Eof()) {
        atEnd_ = false;
        fetchAfter(after + 1);
        return;
    }
    // One row more than wanted each way tells whether the stretch reaches the first and the last
    // row. A seek may have read them already, with the row it looked for.
    int read = 0;
    if (!cursor_.TakeRowsAround(before + 1, after + 1, rows_, read))
        read = cursor_.ReadAround(cursor_.CurrentPlace(), before + 1, after + 1, rows_);
    // Rows before come first in the block, nearest first: with before 40 and 41 read, the 41st
    // only proves more exist, so atStart_ stays false and block rows 39 down to 0 are shown.
    atStart_ = read <= before;
    for (int r = qMin(read, before) - 1; r >= 0; --r)
        show(r);
    for (int r = read; r < rows_.size(); ++r)
        show(r);
    // Fewer than after + 1 rows from the current one on means the read reached the last row.
    atEnd_ = rows_.size() - read < after + 1;
}

bool CursorWindow::holdCurrent()
{
    clear();
    int read = 0;
    // Fails unless the last seek's rows hold the current row at index read; the stretch is then
    // left empty.
    if (!cursor_.IsOpen() || cursor_.Eof() || !cursor_.TakeRowsAround(0, 1, rows_, read) || read >= rows_.size()) {
        clear();
        return false;
    }
    show(read);
    atStart_ = atEnd_ = true; // nothing is fetched beside it: the rows around it are read whole, with centre
    return true;
}

int CursorWindow::fetchAfter(int count)
{
    if (atEnd_ || count <= 0)
        return 0;
    const TDbfDataSet::Place from = order_.empty() ? TDbfDataSet::Place() : cursor_.PlaceOf(rows_, order_.back());
    const int first = rows_.size();
    const int more = cursor_.ReadRows(from, false, count, rows_);
    atEnd_ = more < count;
    for (int r = first; r < first + more; ++r)
        show(r);
    return more;
}

int CursorWindow::readBefore(int count)
{
    pending_.clear();
    if (atStart_ || count <= 0 || order_.empty())
        return 0;
    const int first = rows_.size();
    // Earlier rows wait in pending_, nearest first, so the caller can announce their count before
    // prependRead shifts the grid rows.
    const int earlier = cursor_.ReadRows(cursor_.PlaceOf(rows_, order_.front()), true, count, rows_);
    atStart_ = earlier < count;
    for (int r = first; r < first + earlier; ++r)
        pending_.push_back(r);
    return earlier;
}

void CursorWindow::prependRead()
{
    std::vector<int> order;
    std::vector<qint64> recnos;
    order.reserve(pending_.size() + order_.size());
    recnos.reserve(order.capacity());
    // Walking pending_ backwards puts the farthest row first: pending 70, 71, 72 before order 5
    // gives 72, 71, 70, 5.
    for (auto r = pending_.rbegin(); r != pending_.rend(); ++r) {
        order.push_back(*r);
        recnos.push_back(cursor_.RecNoOf(rows_, *r));
    }
    order.insert(order.end(), order_.begin(), order_.end());
    recnos.insert(recnos.end(), recnos_.begin(), recnos_.end());
    order_.swap(order);
    recnos_.swap(recnos);
    pending_.clear();
}

int CursorWindow::indexOf(qint64 recno) const
{
    for (std::size_t i = 0; i < recnos_.size(); ++i)
        if (recnos_[i] == recno)
            return int(i);
    return -1;
}

qint64 CursorWindow::recno(int row) const
{
    return row >= 0 && row < size() ? recnos_[std::size_t(row)] : 0;
}

QVariant CursorWindow::value(int row, int pos) const
{
    const QList<sql::Column> &columns = cursor_.Columns();
    if (row < 0 || row >= size() || pos < 1 || pos > columns.size())
        return {};
    const sql::Column &c = columns.at(pos - 1);
    const bool character = c.isCharacter();
    QVariant v = rows_.value(order_[std::size_t(row)], pos - 1, c, !character);
    if (character && v.typeId() == QMetaType::QString) {
        // Stored right-trimmed as a rule; a text written otherwise shows the same.
        const QString &text = *static_cast<const QString *>(v.constData());
        qsizetype end = text.size();
        while (end > 0 && text.at(end - 1) == u' ')
            --end;
        if (end < text.size())
            v = QVariant(text.left(end));
    }
    return v;
}

} // namespace tivra
