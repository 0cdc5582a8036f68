#include "ui/grid/data_set_adapter.h"

#include "data/data_set.h"
#include "data/dbf_data_set.h"
#include "data/tsql_query.h"

namespace tivra {

QChar boundType(const QString &columnType)
{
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

DataSetAdapter::DataSetAdapter(TDataSet &dataSet, QObject *parent) : BoundDataSet(parent), source_(&dataSet)
{
    connect(source_, &TDataSet::rowsReset, this, [this] {
        known_ = 0;
        followMove();
        Q_EMIT rowsReset();
    });
    connect(source_, &TDataSet::rowChanged, this, [this](int row) { Q_EMIT valueChanged(row - 1, -1); });
    connect(source_, &TDataSet::currentChanged, this, &DataSetAdapter::follow);
    followMove();
}

TSQLQuery *DataSetAdapter::query() const
{
    return qobject_cast<TSQLQuery *>(source_.data());
}

TDbfDataSet *DataSetAdapter::cursor() const
{
    return qobject_cast<TDbfDataSet *>(source_.data());
}

void DataSetAdapter::followMove()
{
    follow(source_ && source_->IsOpen() ? source_->RowNo() : 0);
}

void DataSetAdapter::follow(int rowNo)
{
    if (cursor() && rowNo > 0 && source_->RowValue(rowNo, 1).isValid())
        noteKnown(rowNo - 1);
    noteCurrentRow(rowNo - 1);
}

QList<BoundField> DataSetAdapter::fields() const
{
    QList<BoundField> out;
    for (int pos = 1; source_ && pos <= source_->FieldCount(); ++pos) {
        const sql::Column c = source_->FieldInfo(pos);
        out << BoundField{c.name, boundType(c.type), c.length, c.decimals};
    }
    return out;
}

bool DataSetAdapter::isOpen() const
{
    return source_ && source_->IsOpen();
}

int DataSetAdapter::rowCount() const
{
    if (!isOpen())
        return 0;
    return cursor() ? known_ : source_->RowCount();
}

bool DataSetAdapter::canFetchMore() const
{
    return cursor() && isOpen() && source_->RowValue(known_ + 1, 1).isValid();
}

int DataSetAdapter::fetchMore(int rows)
{
    const int before = known_;
    while (known_ - before < rows && canFetchMore())
        ++known_;
    return known_ - before;
}

QVariant DataSetAdapter::value(int row, int field) const
{
    if (!isOpen())
        return {};
    const QVariant v = source_->RowValue(row + 1, field + 1);
    if (v.typeId() != QMetaType::QString || !source_->FieldInfo(field + 1).isCharacter())
        return v;
    // Character columns come padded to their width; grids and edits show them as typed.
    QString text = v.toString();
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    text.truncate(end);
    return text;
}

bool DataSetAdapter::setValue(int row, int field, const QVariant &value)
{
    return isOpen() && source_->GoRow(row + 1) && source_->FieldPut(field + 1, value) && source_->Update();
}

bool DataSetAdapter::isAppending() const
{
    const TSQLQuery *q = query();
    return q && q->records().lOnAppend();
}

QString DataSetAdapter::order() const
{
    const TSQLQuery *q = query();
    return q ? q->records().clauses().orderBy : QString();
}

bool DataSetAdapter::setOrder(const QString &expression, bool descending)
{
    TSQLQuery *q = query();
    return q && q->Sort(descending ? expression + QStringLiteral(" DESC") : expression);
}

int DataSetAdapter::seek(int field, const QString &prefix)
{
    if (!isOpen())
        return -1;
    if (TSQLQuery *q = query())
        return q->Seek(q->FieldName(field + 1), prefix, true) ? q->RowNo() - 1 : -1;
    if (TDbfDataSet *c = cursor(); c && field == keyField_)
        return c->Seek(prefix) ? noteKnown(c->RowNo() - 1) : -1;
    // Row by row in the dataset's own order, without moving until found.
    for (int row = 0; source_->RowValue(row + 1, 1).isValid(); ++row)
        if (value(row, field).toString().startsWith(prefix, Qt::CaseInsensitive))
            return source_->GoRow(row + 1) ? noteKnown(row) : -1;
    return -1;
}

int DataSetAdapter::locate(const QString &condition, const QVariantList &parameters)
{
    TSQLQuery *q = query();
    return q && q->Locate(condition, parameters) ? q->RowNo() - 1 : -1;
}

bool DataSetAdapter::setFilter(const QString &condition, const QVariantList &parameters)
{
    if (TDbfDataSet *c = cursor()) {
        c->SetFilter(condition, parameters);
        c->GoTop(); // the row it was on may not meet the filter
        return true;
    }
    TSQLQuery *q = query();
    return q && q->Filter(condition, parameters);
}

bool DataSetAdapter::applyGridFilter(QList<sql::GridFilterColumn> &columns)
{
    if (TSQLQuery *q = query())
        return q->records().ApplyGridFilter(columns);
    return BoundDataSet::applyGridFilter(columns);
}

int DataSetAdapter::noteKnown(int row)
{
    known_ = qMax(known_, row + 1);
    return row;
}

bool DataSetAdapter::moveTo(int row)
{
    return row < 0 || (isOpen() && source_->GoRow(row + 1));
}

} // namespace tivra
