#include "ui/grid/array_data_set.h"

#include <QDate>
#include <algorithm>

namespace tivra {
namespace {

QChar typeOf(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        return u'D';
    case QMetaType::Bool:
        return u'L';
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Double: case QMetaType::UInt:
    case QMetaType::ULongLong: case QMetaType::Float:
        return u'N';
    default:
        return u'C';
    }
}

bool lessThan(const QVariant &a, const QVariant &b)
{
    return QVariant::compare(a, b) == QPartialOrdering::Less;
}

// Text read in place, without a copy per row. Texts typed on share their start with most rows:
// the last character typed rules out most rows before the whole text is compared.
bool valueStartsWith(const QVariant &value, const QString &prefix, QChar lastFolded)
{
    if (value.typeId() != QMetaType::QString)
        return value.toString().startsWith(prefix, Qt::CaseInsensitive);
    const QString &text = *static_cast<const QString *>(value.constData());
    if (!lastFolded.isNull() && text.size() >= prefix.size()) {
        const QChar at = text.at(prefix.size() - 1);
        if (!at.isSurrogate() && at.toCaseFolded() != lastFolded)
            return false;
    }
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

} // namespace

void ArrayDataSet::setRows(const QList<QVariantList> &rows)
{
    given_ = rows;
    fields_.clear();
    const QVariantList first = rows.value(0);
    for (int i = 0; i < first.size(); ++i)
        fields_ << BoundField{QString::number(i + 1), typeOf(first[i])};
    order_.clear();
    rows_ = given_;
    reset();
}

void ArrayDataSet::setSearchField(int field)
{
    searchField_ = field;
    indexSearchField();
}

namespace {

// The text of a field, read in place; null for a row whose value there is no text.
const QString *textAt(const QVariantList &row, int field)
{
    if (field < 0 || field >= row.size() || row.at(field).typeId() != QMetaType::QString)
        return nullptr;
    return static_cast<const QString *>(row.at(field).constData());
}

// A text without case as bytes that sort as the text does: plain ASCII letters made small in
// place (short texts need no memory of their own), anything else folded by Qt.
std::string foldedKey(const QString &text)
{
    std::string key(size_t(text.size()), '\0');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 0x80)
            return text.toCaseFolded().toStdString();
        key[size_t(i)] = char(c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c);
    }
    return key;
}

} // namespace

void ArrayDataSet::indexSearchField()
{
    sorted_ = indexed_ = false;
    folded_.clear();
    foldedRows_.clear();
    least_.clear();
    if (searchField_ < 0)
        return;
    const int count = int(rows_.size());
    int row = 0;
    while (row < count && sortedAround(row))
        ++row;
    if (row == count) {
        sorted_ = true;
        return;
    }
    std::vector<std::string> byRow;
    byRow.reserve(size_t(count));
    for (row = 0; row < count; ++row) {
        const QString *text = textAt(rows_.at(row), searchField_);
        if (!text)
            return; // a value that is no text: searched row by row
        byRow.push_back(foldedKey(*text));
    }
    // Sorted by eight bytes past the start all texts share, as a number, and by the whole text
    // only where those are equal: most comparisons are of two numbers.
    size_t common = byRow.front().size();
    for (const std::string &key : byRow) {
        size_t same = 0;
        while (same < common && same < key.size() && key[same] == byRow.front()[same])
            ++same;
        common = same;
    }
    struct Head
    {
        quint64 bytes;
        int row;
    };
    std::vector<Head> heads(static_cast<size_t>(count));
    for (row = 0; row < count; ++row) {
        const std::string &key = byRow[size_t(row)];
        quint64 bytes = 0;
        for (size_t i = 0; i < 8; ++i)
            bytes = (bytes << 8) | (common + i < key.size() ? quint8(key[common + i]) : 0);
        heads[size_t(row)] = {bytes, row};
    }
    std::sort(heads.begin(), heads.end(), [&byRow](const Head &a, const Head &b) {
        if (a.bytes != b.bytes)
            return a.bytes < b.bytes;
        return byRow[size_t(a.row)] < byRow[size_t(b.row)];
    });
    folded_.reserve(size_t(count));
    foldedRows_.reserve(count);
    for (const Head &head : heads) {
        folded_.push_back(std::move(byRow[size_t(head.row)]));
        foldedRows_ << head.row;
    }
    least_.assign(size_t(2 * count), 0);
    for (int i = 0; i < count; ++i)
        least_[size_t(count + i)] = foldedRows_.at(i);
    for (int i = count - 1; i > 0; --i)
        least_[size_t(i)] = std::min(least_[size_t(2 * i)], least_[size_t(2 * i + 1)]);
    indexed_ = true;
}

// The row's text is no less than the one before it, without case.
bool ArrayDataSet::sortedAround(int row) const
{
    const QString *text = textAt(rows_.at(row), searchField_);
    if (!text)
        return false;
    if (row == 0)
        return true;
    const QString *before = textAt(rows_.at(row - 1), searchField_);
    return before && QString::compare(*before, *text, Qt::CaseInsensitive) <= 0;
}

// The rows whose text starts with the prefix stand together in the order of the text: in the
// rows themselves the first of them is the row found; through the index, the least row of them.
int ArrayDataSet::seekByHalves(const QString &prefix) const
{
    if (sorted_) {
        const auto first = std::lower_bound(rows_.cbegin(), rows_.cend(), prefix, [this](const QVariantList &row, const QString &p) {
            return QString::compare(*textAt(row, searchField_), p, Qt::CaseInsensitive) < 0;
        });
        if (first == rows_.cend() || !textAt(*first, searchField_)->startsWith(prefix, Qt::CaseInsensitive))
            return -1;
        return int(first - rows_.cbegin());
    }
    const std::string key = foldedKey(prefix);
    const auto from = std::lower_bound(folded_.cbegin(), folded_.cend(), key);
    const auto to = std::partition_point(from, folded_.cend(), [&key](const std::string &text) {
        return text.compare(0, key.size(), key) == 0;
    });
    if (from == to)
        return -1;
    const int count = int(folded_.size());
    int found = count;
    for (int lo = int(from - folded_.cbegin()) + count, hi = int(to - folded_.cbegin()) + count; lo < hi; lo /= 2, hi /= 2) {
        if (lo & 1)
            found = std::min(found, least_[size_t(lo++)]);
        if (hi & 1)
            found = std::min(found, least_[size_t(--hi)]);
    }
    return found;
}

void ArrayDataSet::reset()
{
    lastSeek_ = {};
    indexSearchField();
    noteCurrentRow(rows_.isEmpty() ? -1 : 0);
    Q_EMIT rowsReset();
}

QVariantList ArrayDataSet::takeRow(int row)
{
    if (row < 0 || row >= rows_.size())
        return {};
    const QVariantList taken = rows_.takeAt(row);
    given_.removeOne(taken);
    indexed_ = false; // the rows after it moved up: the walk finds them
    noteCurrentRow(-1);
    noteCurrentRow(qMin(row, int(rows_.size()) - 1));
    Q_EMIT rowsReset();
    return taken;
}

QVariant ArrayDataSet::value(int row, int field) const
{
    return row >= 0 && row < rows_.size() ? rows_[row].value(field) : QVariant();
}

bool ArrayDataSet::setValue(int row, int field, const QVariant &value)
{
    if (row < 0 || row >= rows_.size() || field < 0 || field >= rows_[row].size())
        return false;
    lastSeek_ = {};
    const qsizetype original = given_.indexOf(rows_[row]);
    rows_[row][field] = value;
    if (original >= 0)
        given_[original][field] = value;
    if (field == searchField_) {
        // Still in order when it fits between its neighbours; an index is left for the walk.
        sorted_ = sorted_ && sortedAround(row) && (row + 1 >= rows_.size() || sortedAround(row + 1));
        indexed_ = false;
    }
    return true;
}

bool ArrayDataSet::setOrder(const QString &expression, bool descending)
{
    rows_ = given_;
    order_.clear();
    if (!expression.isEmpty()) {
        bool ok = false;
        const int field = expression.section(u' ', 0, 0).toInt(&ok) - 1;
        if (!ok || field < 0 || field >= fields_.size())
            return false;
        descending = descending || expression.endsWith(QStringLiteral(" DESC"), Qt::CaseInsensitive);
        std::stable_sort(rows_.begin(), rows_.end(), [&](const QVariantList &a, const QVariantList &b) {
            return descending ? lessThan(b.value(field), a.value(field)) : lessThan(a.value(field), b.value(field));
        });
        order_ = QString::number(field + 1) + (descending ? QStringLiteral(" DESC") : QString());
    }
    reset();
    return true;
}

int ArrayDataSet::seek(int field, const QString &prefix)
{
    if ((sorted_ || indexed_) && field == searchField_) {
        const int found = seekByHalves(prefix);
        lastSeek_ = {field, prefix, found < 0 ? int(rows_.size()) : found};
        return found;
    }
    // Typing on: no row before the one the shorter text led to starts with the longer text.
    int from = 0;
    if (lastSeek_.field == field && !lastSeek_.prefix.isNull()
        && prefix.startsWith(lastSeek_.prefix, Qt::CaseInsensitive))
        from = lastSeek_.row;
    static const QVariant none;
    const QChar lastFolded = prefix.isEmpty() || prefix.back().isSurrogate() ? QChar() : prefix.back().toCaseFolded();
    const int count = int(rows_.size());
    int found = from;
    while (found < count) {
        const QVariantList &row = rows_.at(found);
        if (valueStartsWith(field >= 0 && field < row.size() ? row.at(field) : none, prefix, lastFolded))
            break;
        ++found;
    }
    lastSeek_ = {field, prefix, found};
    return found < count ? found : -1;
}

int ArrayDataSet::locate(const QString &, const QVariantList &)
{
    return -1;
}

bool ArrayDataSet::setFilter(const QString &condition, const QVariantList &)
{
    return condition.isEmpty();
}

} // namespace tivra
