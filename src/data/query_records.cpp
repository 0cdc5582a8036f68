/*
 * Keeps a SELECT's whole result in memory and walks it one row at a time. Open cleans and rewrites
 * the statement, splits it into clauses and reads every row into result_. load then copies one row
 * into the edit buffer and sets the Bof/Eof flags. Filter, Sort and SetLimit each change one part
 * and re-read through Execute. Every move goes through moveTo, which first settles unsaved edits
 * through settleBeforeMove and the onLeaveEdited hook. FieldPut marks a column modified only when
 * it differs from the stored value, so Update writes just those columns.
 */
#include "data/query_records.h"

#include "data/data_source.h"
#include "data/sql/dialect.h"

namespace tivra {

TBQSADSRecords::TBQSADSRecords(TBQSADSDataSource *dataSource) : ds_(dataSource) {}

void TBQSADSRecords::SetQuery(const QString &sql, const QVariantList &params)
{
    cQuery = sql;
    aParams = params;
}

void TBQSADSRecords::SetTable(const QString &table)
{
    SetQuery(QStringLiteral("SELECT * FROM ") + table);
}

bool TBQSADSRecords::Open()
{
    // The old rows are dropped before the connection check, so a failed Open leaves an empty,
    // closed set rather than stale rows.
    open_ = false;
    result_ = sql::Result();
    if (!ds_ || !ds_->lConnected()) {
        load(0);
        return false;
    }
    // cQuery itself is replaced by the rewritten text, so later Clone and log calls see the
    // rewritten statement.
    cQuery = sql::rewriteDialect(sql::cleanStatement(cQuery));
    clauses_ = sql::splitSelect(cQuery);
    const bool ok = fetch();
    open_ = ok;
    nRecno_ = result_.rows.isEmpty() ? 0 : 1;
    load(nRecno_);
    changed();
    return ok;
}

bool TBQSADSRecords::Close()
{
    settleBeforeMove(); // an edit is written (or its failure reported), never dropped unseen
    open_ = false;
    clauses_ = sql::SelectClauses();
    // The filter is cleared but initialFilter_ is kept, so the grid bar's baseline survives a
    // Close.
    cFilter_.clear();
    filterParams_.clear();
    result_ = sql::Result();
    buffer_.clear();
    lBof_ = lEof_ = true;
    nRecno_ = 1;
    return true;
}

QString TBQSADSRecords::GetQuery(QVariantList *bound) const
{
    // The filter is kept outside clauses_ and only joined in here, so Sort and SetLimit can change
    // clauses_ without losing it.
    return clauses_.build(cFilter_, aParams, filterParams_, bound);
}

bool TBQSADSRecords::fetch()
{
    QVariantList bound;
    const QString sql = GetQuery(&bound);
    bool ok = false;
    // Replaces result_ only; nRecno_ and the buffer stay as they were until the caller runs load.
    result_ = ds_->QueryArray(sql, bound, &ok);
    return ok;
}

bool TBQSADSRecords::Execute()
{
    if (!settleBeforeMove())
        return false;
    const bool ok = fetch();
    const int count = RecCount();
    // The row number is kept when the new result still has it; otherwise it falls back to the
    // first row, or 0 when empty. Example: on row 7, a re-read giving 5 rows lands on row 1.
    if (nRecno_ < 1 || nRecno_ > count)
        nRecno_ = count > 0 ? 1 : 0;
    load(nRecno_);
    changed();
    return ok;
}

void TBQSADSRecords::changed()
{
    if (onRowsChanged)
        onRowsChanged();
}

void TBQSADSRecords::load(int n)
{
    const int count = RecCount();
    if (count == 0 || n < 1) {
        lBof_ = lEof_ = true;
        // With rows but n < 1, the position becomes count+1 with both flags set, which is the
        // blank position before the first row.
        nRecno_ = count == 0 ? 1 : count + 1;
        buffer_.load(blankRow(), FCount());
    } else {
        lBof_ = false;
        // Past the end the Eof flag is set, but the buffer still holds the last row. Example: 3
        // rows, load(5) gives lEof_ true, nRecno_ 3 and buffer row 3.
        lEof_ = n > count;
        nRecno_ = qMin(n, count);
        buffer_.load(result_.rows.at(nRecno_ - 1), FCount());
    }
}

QVariantList TBQSADSRecords::GetRows() const
{
    QVariantList out;
    out.reserve(result_.rows.size());
    for (const sql::Rows::Row row : result_.rows)
        out << QVariant(row.toList());
    return out;
}

QVariantList TBQSADSRecords::blankRow() const
{
    QVariantList row;
    for (const sql::Column &c : result_.columns) {
        const QVariant v = sql::emptyValue(c);
        // A column with no defined empty value gets an empty string, so the buffer never holds an
        // invalid value.
        row << (v.isValid() ? v : QVariant(QStringLiteral("")));
    }
    return row;
}

void TBQSADSRecords::Blank() { buffer_.setValues(blankRow()); }

bool TBQSADSRecords::Filter(const QString &condition, const QVariantList &params)
{
    if (!settleBeforeMove())
        return false;
    // An empty condition is stored as a null QString. ApplyGridFilter tells "never captured" from
    // "captured, no filter" by that difference.
    cFilter_ = condition.isEmpty() ? QString() : sql::rewriteDialect(sql::cleanStatement(condition));
    filterParams_ = condition.isEmpty() ? QVariantList() : params;
    return Execute();
}

bool TBQSADSRecords::ApplyGridFilter(QList<sql::GridFilterColumn> &columns)
{
    if (initialFilter_.isNull()) {
        // What was filtered before the grid's bar was first used comes back when it is emptied.
        initialFilter_ = cFilter_.isNull() ? QStringLiteral("") : cFilter_;
        initialFilterParams_ = filterParams_;
    }
    const sql::FilterExpr f =
        sql::gridFilterExpression(columns, initialFilter_, initialFilterParams_);
    if (f.sql.isEmpty())
        return Filter(initialFilter_, initialFilterParams_);
    return Filter(f.sql, f.params);
}

bool TBQSADSRecords::Sort(const QString &order)
{
    // A blank order is ignored and returns true, so it cannot remove an order set earlier.
    if (order.trimmed().isEmpty())
        return true;
    if (!settleBeforeMove())
        return false;
    clauses_.orderBy = sql::rewriteDialect(sql::cleanStatement(order));
    return Execute();
}

bool TBQSADSRecords::SetLimit(const QString &limit)
{
    if (!settleBeforeMove())
        return false;
    clauses_.limit = limit.trimmed();
    return Execute();
}

int TBQSADSRecords::FieldPos(const QString &name) const
{
    // Positions are the 0-based index plus one, so an absent name gives 0.
    return result_.columnIndex(name) + 1;
}

QString TBQSADSRecords::FieldName(int pos) const
{
    return pos >= 1 && pos <= FCount() ? result_.columns.at(pos - 1).name : QString();
}

QString TBQSADSRecords::FieldType(int pos) const
{
    return pos >= 1 && pos <= FCount() ? result_.columns.at(pos - 1).type : QString();
}

int TBQSADSRecords::FieldLen(int pos) const
{
    return pos >= 1 && pos <= FCount() ? result_.columns.at(pos - 1).length : 0;
}

int TBQSADSRecords::FieldDec(int pos) const
{
    return pos >= 1 && pos <= FCount() ? result_.columns.at(pos - 1).decimals : 0;
}

bool TBQSADSRecords::FieldWritable(int pos) const
{
    if (pos < 1 || pos > FCount() || clauses_.table.isEmpty())
        return false;
    const sql::Column &c = result_.columns.at(pos - 1);
    // A column is writable only when it has an origin column and its table equals the base table,
    // ignoring case. Expressions have no origin.
    return !c.origin.isEmpty() && c.table.compare(clauses_.table, Qt::CaseInsensitive) == 0;
}

bool TBQSADSRecords::settleBeforeMove()
{
    if (!buffer_.changing())
        return true;
    // A row opened for editing but left unchanged just leaves edit mode with no write. An appended
    // row is always posted, even with nothing modified.
    if (!buffer_.appending && !buffer_.anyModified()) {
        buffer_.editing = false;
        return true;
    }
    switch (onLeaveEdited ? onLeaveEdited() : LeaveEdited::Post) {
    case LeaveEdited::Post:
        return Update();
    case LeaveEdited::Discard:
        return Cancel();
    case LeaveEdited::Stay:
        // Stay answers false, so the caller's move, re-read or new row is abandoned.
        return false;
    }
    return false;
}

bool TBQSADSRecords::moveTo(const std::function<void()> &move)
{
    if (!settleBeforeMove())
        return false;
    // onMoved is called after every settled move, even when the row number does not change.
    move();
    if (onMoved)
        onMoved();
    return true;
}

bool TBQSADSRecords::GoTop()
{
    return moveTo([this] { load(1); });
}

bool TBQSADSRecords::GoBottom()
{
    return moveTo([this] { load(RecCount()); });
}

bool TBQSADSRecords::Goto(int row)
{
    return moveTo([this, row] { load(row); });
}

int TBQSADSRecords::Skip(int n)
{
    int moved = 0;
    moveTo([&] {
        const int count = RecCount();
        const int from = nRecno_;
        int target = nRecno_ + n;
        // The target is clamped to 0 or count+1, and moved is the clamped distance. Example: 5
        // rows, on row 4, Skip(3) gives target 6 and moved 2, and load leaves Eof on row 5.
        if (target < 1)
            target = 0;
        else if (target > count)
            target = count + 1;
        moved = target - from;
        load(target);
        if (target == 0 && count > 0) {
            lBof_ = lEof_ = true; // before the first row: the blank position
        }
    });
    return moved;
}

int TBQSADSRecords::nSkip(int n)
{
    int moved = 0;
    moveTo([&] {
        const int count = RecCount();
        const int step = n < 0 ? -1 : 1;
        // Steps one row at a time and stops at either edge, so nSkip never reaches the Bof/Eof
        // positions. Example: 5 rows, row 4, nSkip(3) moves 1 to row 5.
        for (int i = 0; i != n; i += step) {
            const int target = nRecno_ + step;
            if (target < 1 || target > count)
                break;
            nRecno_ = target;
            moved += step;
        }
        load(count == 0 ? 0 : qBound(1, nRecno_, count));
    });
    return moved;
}

QVariant TBQSADSRecords::RowValue(int row, int pos) const
{
    if (row < 1 || row > RecCount() || pos < 1 || pos > FCount())
        return QVariant();
    // Reads result_ directly, so it shows stored values, never the edit buffer's unsaved ones.
    return result_.rows.at(row - 1).at(pos - 1);
}

QVariant TBQSADSRecords::FieldGet(int pos) const
{
    if (pos < 1 || pos > buffer_.size())
        return QVariant(QStringLiteral("ERRO CAMPO NÃO LOCALIZADO"));
    return buffer_.value(pos);
}

QVariant TBQSADSRecords::FieldGet(const QString &name) const
{
    return FieldGet(FieldPos(name));
}

bool TBQSADSRecords::FieldModified(int pos) const
{
    return buffer_.modified(pos);
}

void TBQSADSRecords::SetFieldModified(int pos, bool modified)
{
    buffer_.setModified(pos, modified);
}

namespace {

// Text values compare padded, as the buffer holds them padded.
bool sameValue(const sql::Column &c, const QVariant &a, const QVariant &b)
{
    if (c.isCharacter())
        return a.toString().leftJustified(c.length) == b.toString().leftJustified(c.length);
    // Differing types still match for numeric columns when both convert to double. Example: int 5
    // and double 5.0 are equal.
    if (a.typeId() != b.typeId() && !(c.isNumeric() && a.canConvert<double>() && b.canConvert<double>()))
        return false;
    return a == b || (c.isNumeric() && a.toDouble() == b.toDouble());
}

} // namespace

bool TBQSADSRecords::FieldPut(int pos, const QVariant &value)
{
    if (pos < 1 || pos > FCount())
        return false;
    // Without a current row only appending may write into the buffer.
    if (!buffer_.appending && (RecCount() == 0 || lEof_ || lBof_))
        return false; // no current row to change
    const sql::Column &c = result_.columns.at(pos - 1);
    bool modified;
    if (buffer_.appending) {
        // A new row's column counts as modified only when it differs from the column's empty
        // value, so fields left empty are not sent in the INSERT.
        modified = !sameValue(c, value, sql::emptyValue(c));
    } else {
        buffer_.editing = true;
        // Once a column is modified it stays marked, even if it is put back to its stored value.
        modified = buffer_.modified(pos) || !sameValue(c, value, buffer_.stored(pos));
    }
    buffer_.put(pos, value, modified);
    return true;
}

bool TBQSADSRecords::FieldPut(const QString &name, const QVariant &value)
{
    return FieldPut(FieldPos(name), value);
}

bool TBQSADSRecords::Cancel()
{
    buffer_.revert(FCount());
    return true;
}

std::unique_ptr<TBQSADSRecords> TBQSADSRecords::Clone() const
{
    // The hooks are not copied, and the source's unsaved buffer values are not carried over.
    auto copy = std::make_unique<TBQSADSRecords>(ds_);
    copy->SetQuery(cQuery, aParams);
    copy->chavePrimaria = chavePrimaria;
    copy->PrimaryField = PrimaryField;
    copy->autoRefresh = autoRefresh;
    copy->initialFilter_ = initialFilter_;
    copy->initialFilterParams_ = initialFilterParams_;
    if (open_) {
        copy->Open();
        // Open rebuilds clauses_ from cQuery, so order, limit and filter must be copied after Open
        // and then applied by Execute.
        copy->clauses_.orderBy = clauses_.orderBy;
        copy->clauses_.limit = clauses_.limit;
        copy->cFilter_ = cFilter_;
        copy->filterParams_ = filterParams_;
        copy->Execute();
        copy->Goto(nRecno_);
    }
    return copy;
}

void TBQSADSRecords::fail(const QString &message)
{
    // Without a data source the message is dropped.
    if (ds_)
        ds_->NewError(message);
}

} // namespace tivra
