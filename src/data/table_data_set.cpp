/*
 * Gives xBase-style navigation (GoTop, Skip, Seek, DbGoto, row numbers) over one table through
 * keyset reads. Every row is read with the current order's key appended as an extra last column,
 * and the next rows are found by comparing (key, sr_recno) with the current place instead of by
 * offset. where() merges the filter, the scope and a unique order into one condition that reads,
 * counts and pages all share; changing any of them calls invalidate(), which drops the cached
 * statement text, pages, counts and the known row number. Open takes a table lock hold and
 * registers the cursor as a work area. Every move settles a pending edit first, and afterMove then
 * repositions related child cursors and emits currentChanged.
 */
#include "data/table_data_set.h"

#include "data/data_source.h"
#include "data/data_set_area.h"
#include "data/db/statement.h"
#include "data/locks/table_locks.h"
#include "data/sql/sql_tokens.h"
#include "data/sql/sql_params.h"
#include "data/sql_helpers.h"
#include "data/structure/tw_struct.h"

#include <QMetaMethod>

#include <sqlite3.h>

#include <algorithm>

namespace tivra {

namespace {

// Skip's read-ahead starts at 16 rows after invalidate() and doubles with each refill up to this
// cap: 16, 32, 64, up to 1024.
constexpr int kMaxBatch = 1024;
// RowValue caches rows in pages of this size; for example, row 250 is page 2, index 49.
constexpr int kPageRows = 100;
constexpr int kSeekRows = 2; // a seek reads the row found and the next; a walk from it reads on


} // namespace

// One number from the connection as it is: the table's name is quoted as a name, which the
// dialect rewriting of the data source's queries would take for a text.
int TDbfDataSet::scalar(const QString &sql, const QVariantList &params) const
{
    // A failed prepare, bind or step reports the SQL through the data source and yields 0, which
    // is the same value an empty count gives.
    const db::StatementCache::Lease st = ds_->connection().statements().get(ds_->connection(), sql);
    if (st->ok() && st->bindAll(params) && st->step() == db::Statement::Step::Row)
        return st->value(0).toInt();
    ds_->NewError(ds_->GetError() + QStringLiteral("\r\nSQL: ") + sql, sql);
    return 0;
}

TDbfDataSet::TDbfDataSet(TBQSADSDataSource *dataSource, const QString &table, const QString &alias,
                         QObject *parent)
    : TDataSet(parent), ds_(dataSource), table_(table.toLower()),
      alias_(alias.isEmpty() ? table.toUpper() : alias)
{
}

TDbfDataSet::~TDbfDataSet()
{
    // Signals are blocked before Close, so the rowsReset emitted there reaches no receiver.
    blockSignals(true); // nothing may ask a cursor that is going away
    Close();
}

bool TDbfDataSet::Open()
{
    // A cursor constructed without a data source falls back to MDATASOURCE() at its first open.
    if (!ds_)
        ds_ = MDATASOURCE();
    if (!ds_ || !ds_->lConnected())
        return false;
    // LIMIT 0 returns no rows; it is only there to learn the column layout.
    db::Statement st(ds_->connection(), QStringLiteral("SELECT * FROM ") + sql::quoteName(table_) + QStringLiteral(" LIMIT 0"));
    sql::Result r;
    if (!st.ok() || !sql::fetchAll(st, r)) {
        ds_->NewError(ds_->GetError() + QStringLiteral("\r\nSQL: SELECT * FROM ") + table_);
        return false;
    }
    columns_ = r.columns;
    readColumns_ = columns_;
    // readColumns_ has one more column than columns_, for the tivra_key that select() appends.
    // CursorRows are filled with this wider layout.
    readColumns_ << sql::Column(); // the key, as stored
    recnoColumn_ = r.columnIndex(QStringLiteral("sr_recno"));
    // sr_recno is required because every keyset comparison, DbGoto and PlaceOf use it.
    if (recnoColumn_ < 0) {
        ds_->NewError(QStringLiteral("A tabela ") + table_ + QStringLiteral(" não tem número de registro (sr_recno)"));
        return false;
    }
    // The lock is taken before open_ is set, so a refused lock leaves the cursor closed.
    if (!holdOpen())
        return false;
    open_ = true;
    // Registering comes before GoTop, so the cursor is already a work area when afterMove reports
    // the first row.
    ds_->workAreas().open(alias_, std::make_shared<DataSetArea>(this));
    invalidate();
    GoTop();
    Q_EMIT rowsReset();
    return true;
}

bool TDbfDataSet::holdOpen()
{
    // A cursor opened again releases its own earlier hold first, so its new exclusive request does
    // not collide with its own shared one.
    openHold_.reset(); // a cursor opened again gives up its own hold first
    auto hold = std::make_unique<TableLocks>(ds_->connection(), table_);
    if (!hold->usable()) {
        ds_->NewError(QStringLiteral("Não foi possível abrir a tabela ") + table_ + QStringLiteral(": ")
                      + hold->problem());
        return false;
    }
    if (lExclusive ? !hold->openExclusive() : !hold->openShared()) {
        ds_->NewError(lExclusive ? QStringLiteral("Não foi possível abrir a tabela ") + table_
                                       + QStringLiteral(" com exclusividade: ela está em uso por outro usuário")
                                 : QStringLiteral("Não foi possível abrir a tabela ") + table_
                                       + QStringLiteral(": ela está em uso exclusivo por outro usuário"));
        return false;
    }
    openHold_ = std::move(hold);
    return true;
}

bool TDbfDataSet::Close()
{
    if (!open_)
        return true;
    // The pending edit is settled while open_ is still true, before the cursor stops counting as
    // open.
    settleBeforeMove(); // an edit is written (or its failure reported), never dropped unseen
    open_ = false;
    if (ds_) {
        const auto area = ds_->workAreas().find(alias_);
        // Another data set may have taken this alias since; only an area that still points at this
        // cursor is closed.
        if (area && area->dataSet() == this)
            ds_->workAreas().close(alias_);
    }
    openHold_.reset(); // closing the lock file lets the open go
    ahead_.clear();
    invalidate();
    // After Close the buffer holds empty values, so reading fields from a closed cursor gives
    // blanks.
    setEof();
    Q_EMIT rowsReset();
    return true;
}

void TDbfDataSet::AddOrder(const CursorOrder &order)
{
    orders_.append(order);
}

void TDbfDataSet::AddOrders(const TWStruct &declaration)
{
    // A tag whose key does not compile is reported and skipped while the rest are still added.
    // Later tags therefore move down in the numbering OrdSetFocus(int) uses.
    for (const TWTag &tag : declaration.tags()) {
        QString error;
        const CursorOrder order = orderFromTag(tag, declaration, &error);
        if (!error.isEmpty()) {
            if (ds_)
                ds_->NewError(QStringLiteral("Índice ") + tag.name + QStringLiteral(" de ") + table_
                              + QStringLiteral(": ") + error);
            continue;
        }
        AddOrder(order);
    }
}

QString TDbfDataSet::OrdSetFocus(const QString &name)
{
    const QString previous = order_.name;
    // An empty name selects the default order (record number); a name that matches no order leaves
    // the focus unchanged. Caches and scope are reset only when the name actually changes.
    if (name.isEmpty()) {
        order_ = CursorOrder();
    } else {
        for (const CursorOrder &o : orders_) {
            if (o.name.compare(name, Qt::CaseInsensitive) == 0) {
                order_ = o;
                break;
            }
        }
    }
    if (order_.name != previous) {
        invalidate();
        ahead_.clear();
        scopeTop_ = scopeBottom_ = QVariant(); // a scope belongs to its order
        Q_EMIT rowsReset();
    }
    return previous;
}

QString TDbfDataSet::OrdSetFocus(int number)
{
    // Numbers are 1-based; any number out of range clears the order, like an empty name.
    if (number <= 0 || number > orders_.size())
        return OrdSetFocus(QString());
    return OrdSetFocus(orders_.at(number - 1).name);
}

void TDbfDataSet::SetScope(const QVariant &top, const QVariant &bottom)
{
    // Invalid QVariants mean no bound. The values are compared with the current order's key, which
    // is why OrdSetFocus clears them.
    scopeTop_ = top;
    scopeBottom_ = bottom;
    invalidate();
    ahead_.clear();
    Q_EMIT rowsReset();
}

void TDbfDataSet::SetFilter(const QString &condition, const QVariantList &params)
{
    filter_ = condition;
    filterParams_ = params;
    invalidate();
    ahead_.clear();
    Q_EMIT rowsReset();
}

void TDbfDataSet::SetRelation(TDbfDataSet *child, std::function<QVariant(const TDbfDataSet &)> key)
{
    // Each child is moved in afterMove by a Seek on the value the key function gives for this
    // cursor's current row.
    relations_.append({child, std::move(key)});
}

sql::Column TDbfDataSet::FieldInfo(int pos) const
{
    // Positions are 1-based; a position out of range gives a default Column.
    return pos >= 1 && pos <= columns_.size() ? columns_.at(pos - 1) : sql::Column();
}

TDbfDataSet::Where TDbfDataSet::where(bool withScope) const
{
    QStringList parts;
    Where w;
    const QString &k = order_.keySql;
    // The parameters are appended in the same order as the parts: filter parameters, then top,
    // then bottom. A unique order adds no parameter.
    if (!filter_.isEmpty()) {
        parts << u'(' + filter_ + u')';
        w.params << filterParams_;
    }
    if (withScope && scopeTop_.isValid()) {
        parts << u'(' + k + QStringLiteral(") >= ?");
        w.params << sql::bindable(scopeTop_);
    }
    if (withScope && scopeBottom_.isValid()) {
        // For a character key the bottom compares only as many leading characters as the bound
        // has. For example, with bottom "AB", the key "ABC" passes as substr("ABC",1,2) = "AB",
        // where a plain comparison would stop at "AB".
        if (order_.keyType == u'C') {
            // A partial bottom takes every key that starts with it.
            parts << QStringLiteral("substr(") + k + QStringLiteral(", 1, ?) <= ?");
            w.params << qint64(scopeBottom_.toString().size()) << scopeBottom_.toString();
        } else {
            parts << u'(' + k + QStringLiteral(") <= ?");
            w.params << sql::bindable(scopeBottom_);
        }
    }
    if (order_.unique) {
        // Only the row with the lowest record number of each key value passes. The grouping runs
        // over all rows of the table, not just those the filter passes.
        parts << QStringLiteral("sr_recno IN (SELECT min(sr_recno) FROM ") + sql::quoteName(table_)
                     + QStringLiteral(" GROUP BY ") + k + u')';
    }
    w.sql = parts.join(QStringLiteral(" AND "));
    return w;
}

QString TDbfDataSet::orderBy(bool reverse) const
{
    // The direction is the order's own direction flipped by reverse. For example, a descending
    // order read in reverse comes out ASC.
    const bool down = order_.descending != reverse;
    const QString dir = down ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    if (order_.keySql == QLatin1StringView("sr_recno"))
        return QStringLiteral("sr_recno") + dir;
    // sr_recno breaks ties in the same direction, so rows with equal keys have a fixed order. That
    // lets the (key, sr_recno) comparisons continue from any row without skipping or repeating
    // one.
    return order_.keySql + dir + QStringLiteral(", sr_recno") + dir;
}

QString TDbfDataSet::select() const
{
    // tivra_key is the last column, which is where setRow and PlaceOf take the place's key from.
    return QStringLiteral("SELECT *, ") + order_.keySql + QStringLiteral(" AS tivra_key FROM ")
           + sql::quoteName(table_);
}

// The row limit (and offset) is bound, so the cursors' few statements are prepared once each (the
// connection keeps them for every cursor).
QString TDbfDataSet::readSql(const QString &extra, bool reverse, bool offset) const
{
    const Where w = where();
    QStringList conds;
    if (!w.sql.isEmpty())
        conds << w.sql;
    if (!extra.isEmpty())
        conds << extra;
    QString sql = select();
    if (!conds.isEmpty())
        sql += QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY ") + orderBy(reverse) + QStringLiteral(" LIMIT ?");
    if (offset)
        sql += QStringLiteral(" OFFSET ?");
    return sql;
}

QList<QVariantList> TDbfDataSet::readWhere(const QString &extra, const QVariantList &extraParams,
                                           bool reverse, int count, int offset) const
{
    // Parameters go in statement order: the where() parameters, then extra, then the limit, then
    // the offset. The offset clause is only written when it is above 0, so there are two statement
    // texts, not one per offset.
    const QString sql = readSql(extra, reverse, offset > 0);
    QVariantList params = where().params + extraParams;
    params << count;
    if (offset > 0)
        params << offset;
    QList<QVariantList> rows;
    const db::StatementCache::Lease st = ds_->connection().statements().get(ds_->connection(), sql);
    if (!st->ok() || !st->bindAll(params)) {
        ds_->NewError(ds_->GetError() + QStringLiteral("\r\nSQL: ") + sql, sql);
        return rows;
    }
    const int n = int(columns_.size());
    sqlite3_stmt *raw = st->handle(); // null on a server
    db::Statement::Step s;
    while ((s = st->step()) == db::Statement::Step::Row) {
        QVariantList row;
        row.reserve(n + 1);
        // With a SQLite handle the cells are read straight from it. Column n, one past the
        // declared columns, is the key.
        if (raw) {
            for (int i = 0; i < n; ++i)
                row << sql::readCell(raw, i, columns_.at(i));
            row << db::columnValue(raw, n); // the key, as stored
        } else {
            for (int i = 0; i < n; ++i)
                row << sql::loadValue(columns_.at(i), st->value(i));
            row << st->value(n);
        }
        rows << std::move(row);
    }
    if (s == db::Statement::Step::Error)
        ds_->NewError(ds_->GetError() + QStringLiteral("\r\nSQL: ") + sql, sql);
    return rows;
}

int TDbfDataSet::stepInto(const QString &sql, const QVariantList &params, CursorRows &into, int *firstPart) const
{
    const db::StatementCache::Lease st = ds_->connection().statements().get(ds_->connection(), sql);
    if (!st->ok() || !st->bindAll(params)) {
        ds_->NewError(ds_->GetError() + QStringLiteral("\r\nSQL: ") + sql, sql);
        return 0;
    }
    sqlite3_stmt *raw = st->handle(); // null on a server
    // The column after the key is tivra_part, present only in the around read.
    const int part = int(readColumns_.size()); // the column telling the parts of a read around a place apart
    int added = 0;
    db::Statement::Step s;
    while ((s = st->step()) == db::Statement::Step::Row) {
        // Counts the rows of part 0, the ones before the place, which ReadAround returns as its
        // result.
        if (firstPart && (raw ? sqlite3_column_int(raw, part) : st->value(part).toInt()) == 0)
            ++*firstPart;
        if (raw)
            into.append(raw, readColumns_);
        else
            into.append(*st, readColumns_);
        ++added;
    }
    if (s == db::Statement::Step::Error)
        ds_->NewError(ds_->GetError() + QStringLiteral("\r\nSQL: ") + sql, sql);
    return added;
}

QString TDbfDataSet::beyond(bool backwards, bool inclusive) const
{
    // The comparison is "greater" when walking forward in an ascending order or backward in a
    // descending one. With inclusive, the place itself passes.
    const bool greater = order_.descending == backwards;
    const QString op = greater ? (inclusive ? QStringLiteral(" >= ") : QStringLiteral(" > "))
                               : (inclusive ? QStringLiteral(" <= ") : QStringLiteral(" < "));
    if (order_.keySql == QLatin1StringView("sr_recno"))
        return QStringLiteral("sr_recno") + op + u'?';
    // A row-value comparison is lexicographic: (key, sr_recno) > (k, r) holds when the key is
    // greater, or when the key is equal and the record number is greater.
    return u'(' + order_.keySql + QStringLiteral(", sr_recno)") + op + QStringLiteral("(?, ?)");
}

QVariantList TDbfDataSet::placeParams(const Place &at) const
{
    // Gives one value or two to match the one or two placeholders beyond() writes.
    if (order_.keySql == QLatin1StringView("sr_recno"))
        return {at.recno};
    return {at.key, at.recno};
}

// A grid reads the same few statements again and again: their text is made once per order,
// scope and filter.
const TDbfDataSet::Reads &TDbfDataSet::reads() const
{
    // The statement text stays cached until invalidate() replaces reads_, which every change of
    // order, scope or filter does.
    if (reads_.ready)
        return reads_;
    const Where w = where();
    reads_.params = w.params;
    for (const bool backwards : {false, true}) {
        reads_.from[backwards] = readSql(QString(), backwards, false);
        reads_.beyond[backwards] = readSql(beyond(backwards, false), backwards, false);
    }
    // The rows before a place and from it on, in one statement: a compound of the two reads, each
    // keeping its own order and limit through the order's index alone, then each row found by
    // its record number (the compound copies numbers, not every text of every row).
    const QString table = sql::quoteName(table_);
    const auto part = [&](bool backwards, int number) -> QString {
        QString sql = QStringLiteral("SELECT sr_recno, ") + QString::number(number)
                      + QStringLiteral(" AS tivra_part FROM (SELECT sr_recno FROM ") + table + QStringLiteral(" WHERE ");
        if (!w.sql.isEmpty())
            sql += w.sql + QStringLiteral(" AND ");
        // Part 0 uses an exclusive bound, so its rows are strictly before the place, read
        // backwards so the nearest come first. Part 1 is inclusive, holding the place and the rows
        // after it. The caller binds the where() parameters, the place and a limit once for each
        // part.
        return sql + beyond(backwards, !backwards) + QStringLiteral(" ORDER BY ") + orderBy(backwards)
               + QStringLiteral(" LIMIT ?) AS tivra_p"); // a server names every derived table
    };
    // In the default order the key must be qualified: both tivra_w and tivra_t have an sr_recno
    // column, so a bare name would be ambiguous.
    const QString key = order_.keySql == QLatin1StringView("sr_recno") ? QStringLiteral("tivra_t.sr_recno") : order_.keySql;
    reads_.around = QStringLiteral("SELECT tivra_t.*, ") + key + QStringLiteral(" AS tivra_key, tivra_w.tivra_part FROM (")
                    + part(true, 0) + QStringLiteral(" UNION ALL ") + part(false, 1) + QStringLiteral(") AS tivra_w CROSS JOIN ")
                    + table + QStringLiteral(" AS tivra_t ON tivra_t.sr_recno = tivra_w.sr_recno");
    if (ds_->connection().isServer()) {
        // SQLite gives the compound's rows in the order its parts read them; a server needs the
        // order spelled out: the rows before the place nearest first, then the rest.
        const QString before = order_.descending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
        const QString after = order_.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
        const auto inPart = [](int part, const QString &what) {
            return QStringLiteral("CASE WHEN tivra_w.tivra_part = %1 THEN %2 END").arg(part).arg(what);
        };
        // In each CASE the other part's rows get NULL, so each part is sorted only by its own
        // terms: part 0 nearest first, part 1 onward from the place.
        reads_.around += QStringLiteral(" ORDER BY tivra_w.tivra_part, ") + inPart(0, QStringLiteral("tivra_key")) + before
                         + u',' + inPart(1, QStringLiteral("tivra_key")) + after + u','
                         + inPart(0, QStringLiteral("tivra_t.sr_recno")) + before + u','
                         + inPart(1, QStringLiteral("tivra_t.sr_recno")) + after;
    }
    reads_.ready = true;
    return reads_;
}

int TDbfDataSet::ReadRows(const Place &from, bool backwards, int count, CursorRows &into) const
{
    if (!open_ || count <= 0)
        return 0;
    const Reads &r = reads();
    QVariantList params = r.params;
    // A recno of 0 means no place, so the read starts from the end on the walking side.
    if (from.recno != 0)
        params << placeParams(from);
    params << count;
    return stepInto(from.recno == 0 ? r.from[backwards] : r.beyond[backwards], params, into);
}

int TDbfDataSet::ReadAround(const Place &at, int before, int after, CursorRows &into) const
{
    if (!open_)
        return 0;
    const Reads &r = reads();
    const QVariantList place = placeParams(at);
    QVariantList params = r.params + place;
    // Negative counts are read as 0, which gives an empty part.
    params << qMax(0, before);
    params << r.params << place << qMax(0, after);
    int beforeRead = 0;
    // The rows before the place come first in `into`, followed by the place and the rows after it;
    // the return value says where they split.
    stepInto(r.around, params, into, &beforeRead);
    return beforeRead;
}

TDbfDataSet::Place TDbfDataSet::PlaceOf(const CursorRows &rows, int row) const
{
    // Only rows read with readColumns_ qualify; their key sits at column columns_.size().
    if (row < 0 || row >= rows.size() || rows.columnCount() != columns_.size() + 1)
        return Place();
    return Place{rows.stored(row, int(columns_.size())), rows.integer(row, recnoColumn_)};
}

void TDbfDataSet::SetRowsAround(int before, int after)
{
    aroundBefore_ = qMax(0, before);
    aroundAfter_ = qMax(0, after);
}

void TDbfDataSet::DropRowsAround()
{
    SetRowsAround(0, 0);
    around_ = CursorRows();
}

bool TDbfDataSet::TakeRowsAround(int before, int after, CursorRows &into, int &beforeRead)
{
    // Only the rows the last Seek read are handed over, and only for that same row and the same
    // counts. The swap and the reset of aroundRecno_ mean they can be taken once.
    if (aroundRecno_ == 0 || eof_ || aroundRecno_ != recno_ || before != aroundBefore_ || after != aroundAfter_)
        return false;
    std::swap(into, around_);
    beforeRead = aroundRead_;
    aroundRecno_ = 0;
    return true;
}

QList<QVariantList> TDbfDataSet::readFrom(bool backwards, bool fromCurrent, int count) const
{
    return readBeyond(fromCurrent ? Place{key_, recno_} : Place(), backwards, count);
}

// Keyset step: the rows beyond the (key, record number) in the walking direction.
QList<QVariantList> TDbfDataSet::readBeyond(const Place &from, bool backwards, int count) const
{
    // No place means reading from the first row in the walking direction.
    if (from.recno == 0)
        return readWhere(QString(), {}, backwards, count);
    const bool greater = order_.descending == backwards;
    const QString op = greater ? QStringLiteral(" > ") : QStringLiteral(" < ");
    if (order_.keySql == QLatin1StringView("sr_recno"))
        return readWhere(QStringLiteral("sr_recno") + op + u'?', {from.recno}, backwards, count);
    return readWhere(u'(' + order_.keySql + QStringLiteral(", sr_recno)") + op + QStringLiteral("(?, ?)"),
                     {from.key, from.recno}, backwards, count);
}

TDbfDataSet::Place TDbfDataSet::PlaceOf(const QVariantList &row) const
{
    if (row.size() != columns_.size() + 1)
        return Place();
    return Place{row.last(), row.at(recnoColumn_).toLongLong()};
}

QList<QVariantList> TDbfDataSet::RowsAfter(const Place &from, int count) const
{
    return open_ && count > 0 ? readBeyond(from, false, count) : QList<QVariantList>();
}

QList<QVariantList> TDbfDataSet::RowsBefore(const Place &from, int count) const
{
    return open_ && count > 0 ? readBeyond(from, true, count) : QList<QVariantList>();
}

void TDbfDataSet::setRow(QVariantList raw)
{
    // The raw list ends with the key: takeLast removes it, and resize drops anything beyond the
    // declared columns, such as tivra_part. A rowNo_ of -1 means the row number is unknown until
    // RowNo counts it.
    aroundRecno_ = 0;
    key_ = raw.takeLast();
    raw.resize(columns_.size());
    buffer_.load(raw, columns_.size());
    recno_ = buffer_.values().at(recnoColumn_).toLongLong();
    rowNo_ = -1;
    eof_ = bof_ = false;
}

void TDbfDataSet::setEof()
{
    aroundRecno_ = 0;
    QVariantList blank;
    for (const sql::Column &c : columns_)
        blank << sql::emptyValue(c);
    buffer_.load(blank, columns_.size());
    key_ = QVariant();
    recno_ = 0;
    // At the end the row number is 0, and recno_ 0 makes readFrom start again from an end.
    rowNo_ = 0;
    eof_ = true;
    found_ = false;
}

void TDbfDataSet::invalidate()
{
    reads_ = Reads();
    pages_.clear();
    rowCount_ = -1;
    // At the end the row number stays 0; elsewhere it becomes unknown.
    rowNo_ = eof_ ? 0 : -1;
    batch_ = 16;
}

void TDbfDataSet::afterMove()
{
    // Children follow the parent to the end, or seek the key the relation gives for the new row.
    for (const Relation &r : relations_) {
        if (r.child && r.child->IsOpen()) {
            if (eof_)
                r.child->setEof();
            else
                r.child->Seek(r.key(*this));
        }
    }
    // currentChanged is emitted only when connected, carrying rowNo_ as it is, which may be -1
    // when unknown.
    static const QMetaMethod moved = QMetaMethod::fromSignal(&TDataSet::currentChanged);
    if (isSignalConnected(moved))
        Q_EMIT currentChanged(rowNo_);
}

bool TDbfDataSet::GoTop()
{
    if (!open_ || !settleBeforeMove())
        return false;
    // The first row becomes current and the rest of the batch waits in ahead_, so the next Skips
    // need no query.
    const QList<QVariantList> rows = readFrom(false, false, batch_);
    if (rows.isEmpty()) {
        setEof();
        bof_ = true;
    } else {
        setRow(rows.first());
        ahead_ = rows.mid(1);
        rowNo_ = 1;
    }
    afterMove();
    return !eof_;
}

bool TDbfDataSet::GoBottom()
{
    if (!open_ || !settleBeforeMove())
        return false;
    ahead_.clear();
    // Reads one row backward from the end. Its number is known only if RowCount has already been
    // counted.
    const QList<QVariantList> rows = readFrom(true, false, 1);
    if (rows.isEmpty()) {
        setEof();
        bof_ = true;
    } else {
        setRow(rows.first());
        if (rowCount_ >= 0)
            rowNo_ = rowCount_;
    }
    afterMove();
    return !eof_;
}

int TDbfDataSet::Skip(int n)
{
    if (!open_ || !settleBeforeMove())
        return 0;
    if (n == 0) {
        // Skip(0) rereads the current row from the table without moving.
        if (!eof_)
            DbGoto(recno_);
        return 0;
    }
    // rowBefore is above 0 only when the row number is known; otherwise the number stays unknown
    // after the walk.
    const int rowBefore = rowNo_;
    int moved = 0;
    if (n > 0) {
        while (moved < n && !eof_) {
            if (ahead_.isEmpty()) {
                ahead_ = readFrom(false, true, batch_);
                batch_ = qMin(batch_ * 2, kMaxBatch); // a long walk reads ever larger batches
            }
            if (ahead_.isEmpty()) {
                setEof(); // the position past the last row counts as one step, as Skip(-1) back
                ++moved;
                break;
            }
            setRow(ahead_.takeFirst());
            ++moved;
        }
    } else {
        ahead_.clear();
        while (moved > n) {
            // Walking backward runs one query per step, from the current place, or from the last
            // row when at the end. ahead_ is cleared first because it holds rows forward.
            const QList<QVariantList> rows = readFrom(true, !eof_, 1);
            if (rows.isEmpty()) {
                bof_ = true; // stays on the first row, as xBase does
                break;
            }
            setRow(rows.first());
            --moved;
        }
    }
    // For example, a row number of 10 followed by Skip(3) gives 13, and Skip(-2) gives 8.
    if (rowBefore > 0 && !eof_)
        rowNo_ = rowBefore + moved; // a counted row number follows the walk
    afterMove();
    return moved;
}

bool TDbfDataSet::keyStartsWith(const QVariant &key, const QVariant &value) const
{
    switch (order_.keyType.unicode()) {
    case u'C': {
        // The stored key is padded to the order's width and matched as a prefix, so seeking "AB"
        // finds "ABC" and a value with trailing spaces still matches a shorter stored key.
        const QString k = key.toString().leftJustified(order_.keyWidth, u' ');
        return k.startsWith(value.toString());
    }
    case u'D':
        // The first 10 characters of the key are compared with the bound value; a QDate value is
        // also compared with its ISO text.
        return key.toString().left(10) == sql::bindable(value).toString().left(10)
               || (value.typeId() == QMetaType::QDate && key.toString() == value.toDate().toString(Qt::ISODate));
    case u'L':
        return key.toBool() == value.toBool();
    default:
        return key.toDouble() == value.toDouble();
    }
}

bool TDbfDataSet::Seek(const QVariant &value, bool soft)
{
    if (!open_ || !settleBeforeMove())
        return false;
    ahead_.clear();
    found_ = false;
    const QString k = u'(' + order_.keySql + u')';
    QVariant wanted = value;
    if (order_.keyType == u'C' && value.typeId() == QMetaType::QDate)
        wanted = value.toDate().isValid() ? value.toDate().toString(QStringLiteral("yyyyMMdd")) : QString(8, u' ');
    const QVariant v = sql::bindable(wanted);
    QList<QVariantList> rows;
    bool readAround = false;
    if (!order_.descending && order_.keySql != QLatin1StringView("sr_recno") && aroundAfter_ > 0) {
        // A grid shows the rows around the row found: they come in the same statement, the rows
        // before the key (record numbers start at 1) and the key or any after it.
        around_.clear();
        if (aroundBefore_ > 0) {
            // The place (v, 0) splits the rows at the first key not below v, since every record
            // number is at least 1. For example, with keys A, B, B, C and v = B, the rows before
            // are A and the rows after start at the first B.
            aroundRead_ = ReadAround(Place{v, qint64(0)}, aroundBefore_, aroundAfter_, around_);
        } else {
            // None before: the statement a read of the rows after a place runs.
            const Reads &r = reads();
            aroundRead_ = 0;
            stepInto(r.beyond[false], r.params + placeParams(Place{v, qint64(0)}) + QVariantList{aroundAfter_}, around_);
        }
        // Takes at most kSeekRows rows, starting at the first row of the after part.
        for (int r = aroundRead_; r < around_.size() && r < aroundRead_ + kSeekRows; ++r)
            rows << around_.row(r, readColumns_);
        found_ = !rows.isEmpty() && keyStartsWith(rows.first().last(), wanted);
        readAround = true;
    } else if (!order_.descending && order_.keySql != QLatin1StringView("sr_recno")) {
        // The key or any after it: the very statement a read of the rows after a place runs
        // (record numbers start at 1), so a grid's jump and its rows share one.
        rows = readWhere(u'(' + order_.keySql + QStringLiteral(", sr_recno) > (?, ?)"), {v, qint64(0)}, false, kSeekRows);
        found_ = !rows.isEmpty() && keyStartsWith(rows.first().last(), wanted);
    } else if (!order_.descending) {
        // In the default order the key is sr_recno, so this is the first record number at or above
        // the value.
        rows = readWhere(k + QStringLiteral(" >= ?"), {v}, false, kSeekRows);
        found_ = !rows.isEmpty() && keyStartsWith(rows.first().last(), wanted);
    } else if (order_.keyType == u'C') {
        // Descending: the first row of the order among the keys that start with the value is
        // the greatest of them.
        rows = readWhere(k + QStringLiteral(" >= ? AND ") + k + QStringLiteral(" < ?"),
                         {v, QString(v.toString() + QChar(0xFFFF))}, false, kSeekRows);
        // Seeking "BB" among C, B, A: nothing starts with "BB", and a soft seek then takes the
        // greatest key below it, "B", which is the next row in this order.
        found_ = !rows.isEmpty();
        if (!found_ && soft)
            rows = readWhere(k + QStringLiteral(" < ?"), {v}, false, kSeekRows);
    } else {
        // In a descending order the first row read is the greatest key not above the value.
        rows = readWhere(k + QStringLiteral(" <= ?"), {v}, false, kSeekRows);
        found_ = !rows.isEmpty() && keyStartsWith(rows.first().last(), wanted);
    }
    if (!rows.isEmpty() && (found_ || soft)) {
        const bool keep = found_;
        setRow(rows.first());
        ahead_ = rows.mid(1);
        found_ = keep;
        // The around rows are only offered here; a grid takes them with TakeRowsAround from a
        // handler of the signal afterMove emits.
        if (readAround)
            aroundRecno_ = recno_;
    } else {
        setEof();
    }
    afterMove();
    aroundRecno_ = 0; // offered while the move is told, never after
    return found_;
}

bool TDbfDataSet::DbGoto(qint64 recno)
{
    if (!open_ || !settleBeforeMove())
        return false;
    ahead_.clear();
    QVariantList raw;
    {
        const db::StatementCache::Lease st =
            ds_->connection().statements().get(ds_->connection(), select() + QStringLiteral(" WHERE sr_recno = ?"));
        if (st->ok() && st->bind(1, recno) && st->step() == db::Statement::Step::Row) {
            // select() appends the key, so index columns_.size() is the key, kept as stored for
            // setRow.
            for (int i = 0; i <= columns_.size(); ++i)
                raw << (i < columns_.size() ? sql::loadValue(columns_.at(i), st->value(i)) : st->value(i));
        }
    }
    if (raw.isEmpty())
        setEof();
    else
        setRow(raw);
    afterMove();
    return !eof_;
}

int TDbfDataSet::RowCount() const
{
    if (!open_)
        return 0;
    // The count stays cached until invalidate(), so it follows the filter and scope that were
    // current when it was counted.
    if (rowCount_ < 0) {
        const Where w = where();
        QString sql = QStringLiteral("SELECT count(*) FROM ") + sql::quoteName(table_);
        if (!w.sql.isEmpty())
            sql += QStringLiteral(" WHERE ") + w.sql;
        rowCount_ = scalar(sql, w.params);
    }
    return rowCount_;
}

int TDbfDataSet::RowNo() const
{
    if (!open_ || eof_)
        return 0;
    if (rowNo_ > 0)
        return rowNo_;
    const Where w = where();
    // The row number is the count of rows before the current place in the order, plus one. In a
    // descending order those are the rows with a greater (key, sr_recno); for example, 4 rows
    // before the current one give 5.
    const bool greater = order_.descending;
    const QString op = greater ? QStringLiteral(" > ") : QStringLiteral(" < ");
    QString cond = u'(' + order_.keySql + QStringLiteral(", sr_recno)") + op + QStringLiteral("(?, ?)");
    if (!w.sql.isEmpty())
        cond = w.sql + QStringLiteral(" AND ") + cond;
    rowNo_ = scalar(QStringLiteral("SELECT count(*) FROM ") + sql::quoteName(table_) + QStringLiteral(" WHERE ") + cond,
                    w.params + QVariantList{key_, recno_})
             + 1;
    return rowNo_;
}

bool TDbfDataSet::GoRow(int row)
{
    if (!open_ || row < 1 || !settleBeforeMove())
        return false;
    ahead_.clear();
    // Jumps by OFFSET row-1; a row past the last leaves the cursor at the end.
    const QList<QVariantList> rows = readWhere(QString(), {}, false, 1, row - 1);
    if (rows.isEmpty()) {
        setEof();
    } else {
        setRow(rows.first());
        rowNo_ = row;
    }
    afterMove();
    return !eof_;
}

QVariant TDbfDataSet::RowValue(int row, int pos) const
{
    if (!open_ || row < 1 || pos < 1 || pos > columns_.size())
        return QVariant();
    // Pages stay cached until invalidate(); a row past the end of its page gives an invalid
    // QVariant.
    const int page = (row - 1) / kPageRows;
    auto it = pages_.find(page);
    if (it == pages_.end())
        it = pages_.insert(page, readPage(page));
    const int index = (row - 1) % kPageRows;
    return index < it->size() ? it->at(index).at(pos - 1) : QVariant();
}

// A page next to one already read is read by key from it; only a page far from any is skipped to.
QList<QVariantList> TDbfDataSet::readPage(int page) const
{
    const auto previous = pages_.constFind(page - 1);
    // Only a full previous page can be continued from its last row; a short one means the rows
    // ended there.
    if (previous != pages_.cend() && previous->size() == kPageRows)
        return readBeyond(PlaceOf(previous->last()), false, kPageRows);
    const auto next = pages_.constFind(page + 1);
    if (page > 0 && next != pages_.cend() && !next->isEmpty()) {
        // Reading backward from the next page's first row gives its rows nearest first, hence the
        // reverse into order.
        QList<QVariantList> rows = readBeyond(PlaceOf(next->first()), true, kPageRows);
        std::reverse(rows.begin(), rows.end());
        return rows;
    }
    return readWhere(QString(), {}, false, kPageRows, page * kPageRows);
}

int TDbfDataSet::RecCount() const
{
    if (!open_)
        return 0;
    // Counts every row of the table, ignoring the filter, scope and unique order that RowCount
    // applies.
    return scalar(QStringLiteral("SELECT count(*) FROM ") + sql::quoteName(table_));
}

QVariant TDbfDataSet::FieldGet(int pos) const
{
    return buffer_.value(pos);
}

QVariant TDbfDataSet::FieldStored(int pos) const
{
    return buffer_.stored(pos);
}

} // namespace tivra
