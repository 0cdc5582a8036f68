/*
 * Adapts a TBQSADSRecords record set to the BoundDataSet interface the grids read. Rows and fields
 * are counted from 0 here and from 1 in the record set, so every call shifts by one. The
 * constructor installs the record set's onMoved and onRowsChanged callbacks so the current row,
 * and a reset after re-reads, reach the grid. The destructor clears both callbacks because they
 * capture this.
 */
#include "ui/grid/records_data_set.h"

#include "data/ads_records.h"

namespace tivra {

QChar boundType(const QString &columnType)
{
    // An empty type counts as character; only the first letter counts, in any case: "int" gives
    // 'N', "date" gives 'D', "varchar" gives 'C'.
    const QChar t = columnType.isEmpty() ? QChar(u'C') : columnType.at(0).toUpper();
    switch (t.unicode()) {
    case 'N': case 'B': case 'I': case 'F': case 'Y':
        return u'N';
    case 'D': case 'L': case 'M':
        return t;
    default:
        return u'C';
    }
}

RecordsDataSet::RecordsDataSet(TBQSADSRecords &records, QObject *parent) : BoundDataSet(parent), records_(records)
{
    records_.onMoved = [this] { followMove(); };
    records_.onRowsChanged = [this] {
        followMove();
        Q_EMIT rowsReset();
    };
    followMove();
}

RecordsDataSet::~RecordsDataSet()
{
    records_.onMoved = nullptr;
    records_.onRowsChanged = nullptr;
}

void RecordsDataSet::followMove()
{
    // RecNo counts from 1; an empty set reports -1, no row.
    noteCurrentRow(records_.RecCount() > 0 ? records_.RecNo() - 1 : -1);
}

QList<BoundField> RecordsDataSet::fields() const
{
    QList<BoundField> out;
    for (const sql::Column &c : records_.aFields())
        out << BoundField{c.name, boundType(c.type), c.length, c.decimals};
    return out;
}

bool RecordsDataSet::isOpen() const
{
    return records_.IsOpen();
}

int RecordsDataSet::rowCount() const
{
    return records_.IsOpen() ? records_.RecCount() : 0;
}

QVariant RecordsDataSet::value(int row, int field) const
{
    const QVariant v = records_.RowValue(row + 1, field + 1);
    // Values that are not strings, and columns that are not character columns, come back
    // unchanged.
    if (v.typeId() != QMetaType::QString || !records_.aFields().at(field).isCharacter())
        return v;
    // Character columns come padded to their width; grids and edits show them as typed.
    QString text = v.toString();
    qsizetype end = text.size();
    // Only trailing spaces go: "ab  " becomes "ab", and leading spaces stay.
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    text.truncate(end);
    return text;
}

bool RecordsDataSet::setValue(int row, int field, const QVariant &value)
{
    // A failed move or put returns false before Update is tried.
    if (!records_.Goto(row + 1) || !records_.FieldPut(field + 1, value))
        return false;
    return records_.Update();
}

bool RecordsDataSet::isAppending() const
{
    return records_.lOnAppend();
}

QString RecordsDataSet::order() const
{
    return records_.clauses().orderBy;
}

bool RecordsDataSet::setOrder(const QString &expression, bool descending)
{
    // Descending order appends " DESC" to the expression.
    return records_.Sort(descending ? expression + QStringLiteral(" DESC") : expression);
}

int RecordsDataSet::seek(int field, const QString &prefix)
{
    return records_.Seek(records_.FieldName(field + 1), prefix, true) ? records_.RecNo() - 1 : -1;
}

int RecordsDataSet::locate(const QString &condition, const QVariantList &parameters)
{
    return records_.Locate(condition, parameters) ? records_.RecNo() - 1 : -1;
}

bool RecordsDataSet::setFilter(const QString &condition, const QVariantList &parameters)
{
    return records_.Filter(condition, parameters);
}

bool RecordsDataSet::applyGridFilter(QList<sql::GridFilterColumn> &columns)
{
    return records_.ApplyGridFilter(columns);
}

bool RecordsDataSet::moveTo(int row)
{
    // A negative row asks for no move and counts as done.
    return row < 0 || records_.Goto(row + 1);
}

} // namespace tivra
