/*
 * Keeps rows in memory as a dataset. given_ holds the rows as set; rows_ is the working copy that
 * setOrder sorts and that seek, value and setValue read. setValue changes both lists, and takeRow
 * removes from both. A prefix index over the search field speeds up seek while the rows stay
 * unchanged. Editing or removing a row clears the index, and seek then walks the rows, starting
 * where the shorter prefix left off while the user types on. Each reset rebuilds the index, clears
 * the seek mark, moves to the first row and emits rowsReset.
 */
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
    // Example: for the prefix "ab", lastFolded is 'b', and the text "axe" has 'x' at position 1,
    // so it is rejected before the full comparison. Texts shorter than the prefix skip this check
    // and fail in startsWith.
    if (!lastFolded.isNull() && text.size() >= prefix.size()) {
        const QChar at = text.at(prefix.size() - 1);
        // A surrogate half cannot be folded on its own, so it is left to the full comparison.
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
    // With no rows, value(0) gives an empty list and so no fields. Rows of other lengths than the
    // first are kept as they are.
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

} // namespace

void ArrayDataSet::indexSearchField()
{
    index_.clear();
    if (searchField_ < 0)
        return;
    for (const QVariantList &row : std::as_const(rows_)) {
        const QString *text = textAt(row, searchField_);
        if (!text) {
            index_.clear(); // a value that is no text: searched row by row
            return;
        }
        index_.add(QStringView(*text));
    }
    index_.build();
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
    // removeOne drops the first row in given_ that is equal to the taken one. With duplicate rows,
    // that may be another row with the same content.
    given_.removeOne(taken);
    index_.clear(); // the rows after it moved up: the walk finds them
    noteCurrentRow(-1);
    // The current row becomes the row that now takes that place, or the new last row when the last
    // row was taken; it becomes -1 when no rows are left.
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
    // The row is found in given_ by equal content before it is changed, so the unsorted list gets
    // the same edit; with duplicates, the first equal row gets it.
    const qsizetype original = given_.indexOf(rows_[row]);
    rows_[row][field] = value;
    if (original >= 0)
        given_[original][field] = value;
    if (field == searchField_)
        index_.clear(); // left for the walk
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
        // Example: "2 DESC" sorts field index 1 descending; for any other ending, the descending
        // argument decides.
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
    if (index_.isBuilt() && field == searchField_) {
        const int found = index_.seek(prefix);
        // A miss records the row count as the row found, so typing on after a miss starts the walk
        // at the end and finds nothing at once.
        lastSeek_ = {field, prefix, found < 0 ? int(rows_.size()) : found};
        return found;
    }
    // Typing on: no row before the one the shorter text led to starts with the longer text.
    int from = 0;
    if (lastSeek_.field == field && !lastSeek_.prefix.isNull()
        && prefix.startsWith(lastSeek_.prefix, Qt::CaseInsensitive))
        from = lastSeek_.row;
    // For a field outside the row, an invalid QVariant is compared; its text is empty, so only an
    // empty prefix matches it.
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
