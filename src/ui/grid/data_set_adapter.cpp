#include "ui/grid/data_set_adapter.h"

#include "data/data_set.h"
#include "data/table_data_set.h"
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

namespace {

// Rows read before and after the current row of a table cursor when the grid jumps to it (when
// the grid has not told how many rows it shows), and how close to the start of its rows the
// grid may come before they are read again around it.
constexpr int kRowsBefore = 40;
constexpr int kRowsAfter = 60;
constexpr int kStartMargin = 10;
constexpr int kSeekBatch = 256;

} // namespace

DataSetAdapter::~DataSetAdapter()
{
    if (TDbfDataSet *c = cursor())
        c->DropRowsAround();
}

DataSetAdapter::DataSetAdapter(TDataSet &dataSet, QObject *parent) : BoundDataSet(parent), source_(&dataSet)
{
    if (auto *c = qobject_cast<TDbfDataSet *>(&dataSet))
        window_ = std::make_unique<CursorWindow>(*c);
    connect(source_, &TDataSet::rowsReset, this, [this] {
        if (cursor()) {
            centreCursor();
            return;
        }
        followMove();
        Q_EMIT rowsReset();
    });
    connect(source_, &TDataSet::rowChanged, this, [this](int row) { Q_EMIT valueChanged(row - 1, -1); });
    connect(source_, &TDataSet::currentChanged, this, &DataSetAdapter::follow);
    if (cursor())
        centreCursor();
    else
        followMove();
}

TSQLQuery *DataSetAdapter::query() const
{
    return qobject_cast<TSQLQuery *>(source_.data());
}

TDbfDataSet *DataSetAdapter::cursor() const
{
    return window_ ? qobject_cast<TDbfDataSet *>(source_.data()) : nullptr;
}

void DataSetAdapter::followMove()
{
    follow(source_ && source_->IsOpen() ? source_->RowNo() : 0);
}

void DataSetAdapter::follow(int rowNo)
{
    if (cursor())
        followCursor();
    else
        noteCurrentRow(rowNo - 1);
}

// The cursor moved: to a row the grid shows, or elsewhere, and then the grid's rows are read again
// around it.
void DataSetAdapter::followCursor()
{
    TDbfDataSet *c = cursor();
    if (!c->IsOpen() || c->Eof()) {
        noteCurrentRow(-1);
        return;
    }
    const int row = window_->indexOf(c->RecNo());
    if (row >= 0 || moving_) {
        noteCurrentRow(row);
        return;
    }
    if (lookingUp_ && window_->holdCurrent()) {
        // Keys typed before the next paint each look their match up; only the last one's rows
        // around it are read, when they are shown.
        if (!rowsLeft_)
            QMetaObject::invokeMethod(this, [this] { readRowsLeft(); }, Qt::QueuedConnection);
        rowsLeft_ = true;
        Q_EMIT rowsReread();
        noteCurrentRow(0);
        return;
    }
    centreCursor(true);
}

bool DataSetAdapter::readRowsLeft()
{
    if (!rowsLeft_ || !cursor())
        return false;
    centreCursor(true);
    return true;
}

// Rows read before the current one when the grid jumps: half a screen, so the row found shows
// in the middle of the grid without a scroll; a screen and a half after it.
int DataSetAdapter::rowsBefore() const
{
    return rowsShown() > 0 ? rowsShown() / 2 + 1 : kRowsBefore;
}

int DataSetAdapter::startMargin() const
{
    return qMin(kStartMargin, rowsBefore() / 2);
}

int DataSetAdapter::rowsAfter() const
{
    return rowsShown() > 0 ? rowsShown() + rowsShown() / 2 + 1 : kRowsAfter;
}

// A jump in the same order (reread) keeps the grid's layout; a reset of the cursor's rows does not.
void DataSetAdapter::centreCursor(bool reread)
{
    rowsLeft_ = false;
    window_->centre(rowsBefore(), rowsAfter());
    if (reread)
        Q_EMIT rowsReread();
    else
        Q_EMIT rowsReset();
    TDbfDataSet *c = cursor();
    noteCurrentRow(c->IsOpen() && !c->Eof() ? window_->indexOf(c->RecNo()) : -1);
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
    return cursor() ? window_->size() : source_->RowCount();
}

bool DataSetAdapter::canFetchMore() const
{
    return cursor() && isOpen() && !window_->atEnd();
}

int DataSetAdapter::fetchMore(int rows)
{
    return cursor() && isOpen() ? window_->fetchAfter(rows) : 0;
}

bool DataSetAdapter::canFetchBefore() const
{
    return cursor() && isOpen() && !window_->atStart();
}

int DataSetAdapter::fetchBefore(int rows)
{
    if (!canFetchBefore())
        return 0;
    const int added = window_->readBefore(rows);
    if (added == 0)
        return 0;
    Q_EMIT rowsAboutToBeAddedAtTop(added);
    window_->prependRead();
    if (currentRow() >= 0)
        renumberCurrentRow(currentRow() + added);
    Q_EMIT rowsAddedAtTop(added);
    return added;
}

QVariant DataSetAdapter::value(int row, int field) const
{
    if (!isOpen())
        return {};
    if (cursor())
        return window_->value(row, field + 1); // character text comes as shown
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
    return isOpen() && moveTo(row) && source_->FieldPut(field + 1, value) && source_->Update();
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
    if (TDbfDataSet *c = cursor(); c && field == keyField_) {
        // Each key looks its match up, reading the row found alone: a row the grid holds already
        // is moved to; past them, the grid's rows around it are read when they are shown
        // (readRowsLeft), once for the keys typed before.
        c->SetRowsAround(0, 1);
        lookingUp_ = true;
        const bool found = c->Seek(prefix);
        lookingUp_ = false;
        c->SetRowsAround(rowsBefore() + 1, rowsAfter() + 1);
        return found ? currentRow() : -1;
    }
    return cursor() ? seekCursorRowByRow(field, prefix) : seekRowByRow(field, prefix);
}

// Row by row in the dataset's own order, without moving until found.
int DataSetAdapter::seekRowByRow(int field, const QString &prefix)
{
    for (int row = 0; source_->RowValue(row + 1, 1).isValid(); ++row)
        if (value(row, field).toString().startsWith(prefix, Qt::CaseInsensitive))
            return source_->GoRow(row + 1) ? row : -1;
    return -1;
}

// The same over a table cursor, read by key a batch at a time; the grid's rows are then read
// again around the row found.
int DataSetAdapter::seekCursorRowByRow(int field, const QString &prefix)
{
    TDbfDataSet *c = cursor();
    TDbfDataSet::Place from;
    for (;;) {
        const QList<QVariantList> rows = c->RowsAfter(from, kSeekBatch);
        for (const QVariantList &row : rows)
            if (row.at(field).toString().startsWith(prefix, Qt::CaseInsensitive))
                return c->DbGoto(c->PlaceOf(row).recno) ? currentRow() : -1;
        if (rows.size() < kSeekBatch)
            return -1;
        from = c->PlaceOf(rows.last());
    }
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

bool DataSetAdapter::moveTo(int row)
{
    if (row < 0)
        return true;
    if (!isOpen())
        return false;
    TDbfDataSet *c = cursor();
    if (!c)
        return source_->GoRow(row + 1);
    moving_ = true;
    const bool moved = row < window_->size() && c->DbGoto(window_->recno(row));
    moving_ = false;
    // Near the first of the grid's rows, with more before them: read again around this row once
    // the grid has taken the move, so the user can go on upwards.
    if (moved && row < startMargin() && !window_->atStart())
        QMetaObject::invokeMethod(this, [this] {
            if (cursor() && isOpen() && currentRow() >= 0 && currentRow() < startMargin() && !window_->atStart())
                centreCursor(true);
        }, Qt::QueuedConnection);
    return moved;
}

} // namespace tivra
