/*
 * Shows shared read-only FlatRows through shown_, which lists read rows in display order or is
 * empty for read order; rowAt maps every grid row before a cell is read. setRows and setOrder
 * rebuild it, index the search field again over the rows as shown, and reset, which drops the
 * incremental seek mark.
 */
#include "ui/grid/flat_data_set.h"

#include <algorithm>
#include <numeric>

namespace tivra {

namespace {

using Kind = db::FlatRows::Kind;

QChar typeOf(Kind kind)
{
    return kind == Kind::Integer || kind == Kind::Real ? u'N' : u'C';
}

bool isNumber(Kind kind) { return kind == Kind::Integer || kind == Kind::Real; }

// Empty values first, then numbers by value, then texts by their characters, as the rows of
// ArrayDataSet compare for the kinds a query gives.
int compareCells(const db::FlatRows &rows, int a, int b, int field)
{
    const Kind ka = rows.kind(a, field), kb = rows.kind(b, field);
    // Null ranks 0, Integer or Real 1, any other kind 2; numbers compare as doubles, so an integer
    // 3 follows a real 2.5.
    const int rankA = ka == Kind::Null ? 0 : isNumber(ka) ? 1 : 2;
    const int rankB = kb == Kind::Null ? 0 : isNumber(kb) ? 1 : 2;
    if (rankA != rankB)
        return rankA < rankB ? -1 : 1;
    if (rankA == 1) {
        const double x = rows.value(a, field).toDouble(), y = rows.value(b, field).toDouble();
        return x < y ? -1 : y < x ? 1 : 0;
    }
    if (rankA == 2) {
        const QByteArrayView x = rows.bytes(a, field), y = rows.bytes(b, field);
        // Texts compare by bytes, without case folding: "B" sorts before "a".
        return std::string_view(x.data(), size_t(x.size())).compare(std::string_view(y.data(), size_t(y.size())));
    }
    return 0;
}

} // namespace

void FlatDataSet::setRows(std::shared_ptr<const db::FlatRows> rows)
{
    if (!rows)
        rows = std::make_shared<const db::FlatRows>();
    // The same pointer with no order keeps shown_ and the index; given again after a sort, the
    // rows return to read order.
    const bool same = rows == rows_ && order_.isEmpty();
    rows_ = std::move(rows);
    fields_.clear();
    for (int c = 0; c < rows_->columnCount(); ++c)
        fields_ << BoundField{QString::number(c + 1), rows_->isEmpty() ? u'C' : typeOf(rows_->kind(0, c))};
    if (!same) {
        shown_.clear();
        order_.clear();
        indexSearchField();
    }
    reset();
}

int FlatDataSet::rowAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return -1;
    return shown_.empty() ? row : shown_[size_t(row)];
}

void FlatDataSet::setSearchField(int field)
{
    searchField_ = field;
    indexSearchField();
}

void FlatDataSet::indexSearchField()
{
    index_.clear();
    if (searchField_ < 0 || searchField_ >= rows_->columnCount())
        return;
    const int count = rowCount();
    for (int row = 0; row < count; ++row) {
        const int at = rowAt(row);
        // One non-text cell, even an empty one, drops the whole index, and seek scans row by row.
        if (rows_->kind(at, searchField_) != Kind::Text) {
            index_.clear(); // a value that is no text: searched row by row
            return;
        }
        index_.add(rows_->bytes(at, searchField_));
    }
    index_.build();
}

void FlatDataSet::reset()
{
    // Clearing the mark matters: resuming a seek over changed or reordered rows would skip rows
    // now ahead of it.
    lastSeek_ = {};
    noteCurrentRow(rowCount() == 0 ? -1 : 0);
    Q_EMIT rowsReset();
}

QVariant FlatDataSet::value(int row, int field) const
{
    return rows_->value(rowAt(row), field);
}

bool FlatDataSet::setOrder(const QString &expression, bool descending)
{
    shown_.clear();
    order_.clear();
    if (!expression.isEmpty()) {
        bool ok = false;
        // "2 DESC" gives field 1 and descending; a first word that is no column number leaves read
        // order and answers false.
        const int field = expression.section(u' ', 0, 0).toInt(&ok) - 1;
        if (!ok || field < 0 || field >= fields_.size()) {
            indexSearchField();
            reset();
            return false;
        }
        descending = descending || expression.endsWith(QStringLiteral(" DESC"), Qt::CaseInsensitive);
        shown_.resize(size_t(rowCount()));
        std::iota(shown_.begin(), shown_.end(), 0);
        // Equal cells keep read order both ways, since descending tests c > 0 instead of swapping
        // arguments.
        std::stable_sort(shown_.begin(), shown_.end(), [&](int a, int b) {
            const int c = compareCells(*rows_, a, b, field);
            return descending ? c > 0 : c < 0;
        });
        order_ = QString::number(field + 1) + (descending ? QStringLiteral(" DESC") : QString());
    }
    indexSearchField();
    reset();
    return true;
}

void FlatDataSet::folded(int row, int field, std::string &out) const
{
    out.clear();
    const int at = rowAt(row);
    if (rows_->kind(at, field) == Kind::Text)
        appendFolded(out, rows_->bytes(at, field));
    else
        appendFolded(out, QStringView(rows_->value(at, field).toString()));
}

int FlatDataSet::seek(int field, const QString &prefix)
{
    const int count = rowCount();
    if (field == searchField_ && index_.isBuilt()) {
        const int found = index_.seek(prefix);
        lastSeek_ = {field, prefix, found < 0 ? count : found};
        return found;
    }
    if (field < 0 || field >= rows_->columnCount()) {
        lastSeek_ = {field, prefix, count};
        return -1;
    }
    // Typing on: no row before the one the shorter text led to starts with the longer text.
    int from = 0;
    // With "ab" last found at row 7, "abc" scans from row 7, as rows before it failed "ab"; when
    // "ab" found nothing, row is the count and "abc" answers -1 at once.
    if (lastSeek_.field == field && !lastSeek_.prefix.isNull() && prefix.startsWith(lastSeek_.prefix, Qt::CaseInsensitive))
        from = lastSeek_.row;
    std::string key, text;
    appendFolded(key, QStringView(prefix));
    int found = from;
    for (; found < count; ++found) {
        folded(found, field, text);
        // An empty prefix matches the first row scanned.
        if (text.compare(0, key.size(), key) == 0 && text.size() >= key.size())
            break;
    }
    lastSeek_ = {field, prefix, found};
    return found < count ? found : -1;
}

int FlatDataSet::locate(const QString &, const QVariantList &)
{
    return -1;
}

bool FlatDataSet::setFilter(const QString &condition, const QVariantList &)
{
    // Only an empty condition succeeds; the rows stay as they are either way.
    return condition.isEmpty();
}

} // namespace tivra
