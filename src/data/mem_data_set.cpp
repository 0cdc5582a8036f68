/*
 * Keeps a dataset's rows in memory as QVariant lists in rows_, with the field declarations and
 * defaults alongside, and one EditBuffer for the current row. Every move first calls
 * settleBeforeMove, which saves a pending edit through Update. It then calls load, which sets
 * row_, eof_ and bof_ and fills the buffer from that row or with blank values. Update writes the
 * buffer back into rows_. With lReUseDel, Delete copies each removed row into the deleted_
 * companion. Views learn whether the whole set (rowsReset), one row (rowChanged) or the position
 * (currentChanged) changed.
 */
#include "data/mem_data_set.h"

#include "data/data_set_context.h"
#include "xbase/expression.h"

#include "data/data_error.h"

namespace tivra {

TMemDataSet::TMemDataSet(QObject *parent) : TDataSet(parent) {}

TMemDataSet::~TMemDataSet() = default;

void TMemDataSet::AddField(const QString &name, const QString &type, int length, int decimals,
                           const QVariant &defaultValue)
{
    static const QStringList reserved{QStringLiteral("RECNO"), QStringLiteral("RECCOUNT"),
                                      QStringLiteral("EOF"), QStringLiteral("BOF"), QStringLiteral("SKIP")};
    // A reserved name is reported but the field is still added.
    if (reserved.contains(name.toUpper())) {
        DataError e;
        e.text = QStringLiteral("Campo com nome reservado em ") + metaObject()->className()
                 + QStringLiteral(": ") + name;
        reportDataError(e);
    }
    sql::Column c;
    c.name = name;
    c.type = type.toUpper();
    c.length = length;
    c.decimals = decimals;
    fields_ << c;
    defaults_ << defaultValue;
}

sql::Column TMemDataSet::FieldInfo(int pos) const
{
    // Positions are 1-based; one out of range gives a default Column.
    return pos >= 1 && pos <= fields_.size() ? fields_.at(pos - 1) : sql::Column();
}

QVariant TMemDataSet::blankValue(int index) const
{
    if (defaults_.at(index).isValid())
        return defaults_.at(index);
    const QVariant v = sql::emptyValue(fields_.at(index));
    // A type with no empty value gets an empty string.
    return v.isValid() ? v : QVariant(QStringLiteral(""));
}

QVariantList TMemDataSet::blankRow() const
{
    QVariantList row;
    for (int i = 0; i < fields_.size(); ++i)
        row << blankValue(i);
    return row;
}

void TMemDataSet::Blank() { buffer_.setValues(blankRow()); }

bool TMemDataSet::Open()
{
    open_ = true;
    // The companion is rebuilt at each Open with the same fields, so rows deleted before are lost;
    // its own lReUseDel is off so it keeps no companion of its own.
    if (lReUseDel) {
        deleted_ = std::make_unique<TMemDataSet>();
        deleted_->fields_ = fields_;
        deleted_->defaults_ = defaults_;
        deleted_->lReUseDel = false;
        deleted_->Open();
    }
    load(1);
    Q_EMIT rowsReset();
    return true;
}

bool TMemDataSet::Close()
{
    open_ = false;
    if (deleted_)
        deleted_->Close();
    Q_EMIT rowsReset();
    return true;
}

void TMemDataSet::load(int row)
{
    const int count = int(rows_.size());
    // With no rows, the position is row 1 with both eof_ and bof_ set and a blank buffer.
    if (count == 0) {
        row_ = 1;
        eof_ = bof_ = true;
        buffer_.load(blankRow(), fields_.size());
    } else if (row > count) {
        row_ = count + 1;
        eof_ = true;
        bof_ = false;
        buffer_.load(blankRow(), fields_.size());
    } else {
        // A row below 1 is clamped to 1 with bof_ set, so Skip(-1) on the first row reports BOF
        // while still showing row 1.
        row_ = qMax(1, row);
        bof_ = row < 1;
        eof_ = false;
        buffer_.load(rows_.at(row_ - 1), fields_.size());
    }
}

bool TMemDataSet::settleBeforeMove()
{
    if (!IsEditing() || !buffer_.anyModified()) {
        buffer_.editing = buffer_.appending = false;
        return true;
    }
    return Update(); // an edit is kept, never dropped on a move
}

bool TMemDataSet::GoRow(int row)
{
    if (!settleBeforeMove())
        return false;
    load(row);
    Q_EMIT currentChanged(RowNo());
    return !eof_;
}

int TMemDataSet::Skip(int n)
{
    if (!settleBeforeMove())
        return 0;
    const int from = row_;
    load(row_ + n);
    Q_EMIT currentChanged(RowNo());
    // Returns the distance actually moved: on row 3 of 3, Skip(2) loads row 4 (eof) and answers 1.
    return row_ - from;
}

QVariant TMemDataSet::RowValue(int row, int pos) const
{
    if (row < 1 || row > rows_.size() || pos < 1 || pos > fields_.size())
        return QVariant();
    return rows_.at(row - 1).at(pos - 1);
}

QVariant TMemDataSet::FieldGet(int pos) const
{
    return buffer_.value(pos);
}

bool TMemDataSet::FieldPut(int pos, const QVariant &value)
{
    if (pos < 1 || pos > fields_.size())
        return false;
    // Putting a value starts an edit on its own, except at eof where there is no row to edit.
    if (!IsEditing()) {
        if (eof_)
            return false;
        buffer_.editing = true;
    }
    buffer_.put(pos, value, true);
    return true;
}

bool TMemDataSet::FieldModified(int pos) const
{
    return buffer_.modified(pos);
}

void TMemDataSet::SetFieldModified(int pos, bool modified)
{
    buffer_.setModified(pos, modified);
}

bool TMemDataSet::Edit()
{
    if (eof_)
        return false;
    buffer_.editing = true;
    return true;
}

bool TMemDataSet::AddNew()
{
    if (!settleBeforeMove())
        return false;
    Blank();
    buffer_.unmark(fields_.size());
    buffer_.appending = true;
    buffer_.editing = false;
    return true;
}

bool TMemDataSet::Update()
{
    // An append goes to the end and becomes the current row. ntOperacao is 1 for an append, 2 for
    // an edit and 3 for a delete.
    if (buffer_.appending) {
        rows_ << buffer_.values();
        row_ = int(rows_.size());
        ntOperacao = 1;
    } else if (buffer_.editing && !eof_) {
        rows_[row_ - 1] = buffer_.values();
        ntOperacao = 2;
    }
    const bool wasAppending = buffer_.appending;
    load(row_);
    if (wasAppending)
        Q_EMIT rowsReset();
    else
        Q_EMIT rowChanged(row_);
    return true;
}

bool TMemDataSet::Cancel()
{
    const bool wasAppending = buffer_.appending;
    for (int i = 1; i <= fields_.size(); ++i)
        SetFieldModified(i, false);
    buffer_.editing = buffer_.appending = false;
    // The row that was current before AddNew is reloaded, which drops the buffer's changes; blank
    // Blank values are discarded the same way.
    load(wasAppending && rows_.isEmpty() ? 1 : row_);
    return true;
}

bool TMemDataSet::Delete()
{
    if (buffer_.appending)
        return Cancel();
    if (eof_ || rows_.isEmpty())
        return false;
    const QVariantList copy = rows_.at(row_ - 1);
    rows_.removeAt(row_ - 1);
    ntOperacao = 3;
    // zapping_ keeps Zap's deletions out of the companion.
    if (lReUseDel && !zapping_ && deleted_) {
        deleted_->AddNew();
        for (int i = 0; i < copy.size(); ++i)
            deleted_->FieldPut(i + 1, copy.at(i));
        deleted_->Update();
    }
    // The same position then shows the next row; deleting row 3 of 3 leaves 2 rows and loads
    // qMin(3, 2) = 2.
    load(qMin(row_, qMax(1, int(rows_.size()))));
    Q_EMIT rowsReset();
    return true;
}

void TMemDataSet::Zap()
{
    zapping_ = true;
    // Signals are blocked through the loop so views get one rowsReset at the end instead of one
    // per row.
    const QSignalBlocker quiet(this);
    while (!rows_.isEmpty()) {
        load(1);
        Delete();
    }
    zapping_ = false;
    if (deleted_)
        deleted_->Zap();
    load(1);
    Q_EMIT rowsReset();
}

bool TMemDataSet::Locate(const std::function<bool(const TMemDataSet &)> &condition, bool fromNext)
{
    if (!settleBeforeMove())
        return false;
    // Each candidate row is loaded so the condition reads it through the buffer; with no match the
    // starting row is loaded back.
    const int start = fromNext ? row_ + 1 : 1;
    const int keep = row_;
    for (int r = start; r <= rows_.size(); ++r) {
        load(r);
        if (condition(*this)) {
            Q_EMIT currentChanged(r);
            return true;
        }
    }
    load(keep);
    return false;
}

bool TMemDataSet::Locate(const QString &condition, bool fromNext)
{
    const DataSetContext row(*this);
    const xbase::Expression test = xbase::Expression::compile(condition, row);
    // The expression is compiled once against the context and tested on each loaded row.
    return Locate([&](const TMemDataSet &) { return test.test(row); }, fromNext);
}

void TMemDataSet::SetWork(const QList<QVariantList> &rows)
{
    // The rows are not checked against the declared fields.
    rows_ = rows;
    load(1);
    Q_EMIT rowsReset();
}

} // namespace tivra
