// Changing rows through a table cursor: every write names its row by record number.
#include "data/data_source.h"
#include "data/db/statement.h"
#include "data/sql/sql_tokens.h"
#include "data/table_data_set.h"

namespace tivra {

bool TDbfDataSet::FieldPut(int pos, const QVariant &value)
{
    // pos counts fields from 1, while recnoColumn_ is an index from 0. That is why pos - 1 is
    // compared: the record number column is never written through a cursor.
    if (!open_ || pos < 1 || pos > columns_.size() || pos - 1 == recnoColumn_)
        return false;
    // The first put on a row starts an edit by itself, but only while a row is current. At Eof,
    // without AddNew, nothing is buffered.
    if (!buffer_.changing()) {
        if (eof_)
            return false;
        buffer_.editing = true;
    }
    buffer_.put(pos, value, true);
    return true;
}

bool TDbfDataSet::FieldModified(int pos) const
{
    return buffer_.modified(pos);
}

void TDbfDataSet::SetFieldModified(int pos, bool modified)
{
    buffer_.setModified(pos, modified);
}

bool TDbfDataSet::Edit()
{
    if (!open_ || eof_)
        return false;
    buffer_.editing = true;
    return true;
}

// Any pending change is settled first, and a refused write leaves the cursor where it is. The
// record number is saved before setEof and put back after it, so Cancel can return: at record 42
// it goes back to 42, and from Eof it stays at Eof.
bool TDbfDataSet::AddNew()
{
    if (!open_ || !settleBeforeMove())
        return false;
    const qint64 from = recno_;
    const bool wasEof = eof_;
    setEof();
    recno_ = wasEof ? 0 : from; // where Cancel returns to
    buffer_.appending = true;
    return true;
}

bool TDbfDataSet::Cancel()
{
    const bool wasAppending = buffer_.appending;
    buffer_.revert(columns_.size());
    // While appending, recno_ holds only the place Cancel returns to, not a stored row. It is
    // reset before DbGoto.
    if (wasAppending) {
        const qint64 back = recno_;
        recno_ = 0;
        if (back > 0)
            return DbGoto(back);
        setEof();
    }
    return true;
}

bool TDbfDataSet::settleBeforeMove()
{
    if (!buffer_.changing())
        return true;
    // An edit where no field was modified is dropped rather than written.
    if (!buffer_.anyModified()) {
        Cancel();
        return true;
    }
    return Update(); // an edit is written, never dropped; a refused write keeps the row
}

// Only modified fields are written, never the record number. Each is converted first, and a
// conversion that fails reports and stops before any statement runs.
bool TDbfDataSet::Update()
{
    if (!open_)
        return false;
    if (!buffer_.changing())
        return true;
    if (ds_->ReadOnly) {
        ds_->NewError(QStringLiteral(
            "As alterações estão de registro estão temporiamente bloqueadas neste sistema"));
        return false;
    }
    QStringList names;
    QVariantList values;
    for (int i = 0; i < columns_.size(); ++i) {
        if (!buffer_.modified(i + 1) || i == recnoColumn_)
            continue;
        QVariant stored;
        QString why;
        if (!sql::storedValue(columns_.at(i), buffer_.values().at(i), stored, why)) {
            ds_->NewError(why);
            return false;
        }
        names << sql::quoteName(columns_.at(i).name);
        values << stored;
    }
    // An edit with no modified field runs no statement but is still closed and read again below.
    qint64 target = recno_;
    if (buffer_.appending) {
        QStringList marks(names.size(), QStringLiteral("?"));
        QString insert = QStringLiteral("INSERT INTO ") + sql::quoteName(table_);
        // An append with no modified field still inserts a row, with the table's defaults.
        if (names.isEmpty())
            insert += QStringLiteral(" DEFAULT VALUES");
        else
            insert += QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                   + marks.join(QStringLiteral(", ")) + u')';
        if (!ds_->RunDirect(insert, true, values))
            return false;
        // The new row is found again by the record number the insert just created.
        target = ds_->connection().lastInsertRowId();
        // ntOperacao is set to 1 after an insert, 2 after an update and 3 after a delete.
        ntOperacao = 1;
    } else if (!names.isEmpty()) {
        QStringList sets;
        for (const QString &n : names)
            sets << n + QStringLiteral(" = ?");
        if (!ds_->RunDirect(QStringLiteral("UPDATE ") + sql::quoteName(table_) + QStringLiteral(" SET ")
                                + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE sr_recno = ?"),
                            true, values + QVariantList{recno_}))
            return false;
        ntOperacao = 2;
    }
    buffer_.editing = buffer_.appending = false;
    buffer_.unmark(columns_.size());
    invalidate();
    DbGoto(target); // the row as stored: padded, rounded, with its new key
    Q_EMIT rowsReset();
    return true;
}

bool TDbfDataSet::Delete()
{
    // A row being appended is not stored yet, so deleting it is the same as cancelling it.
    if (buffer_.appending)
        return Cancel();
    if (!open_ || eof_)
        return false;
    if (ds_->ReadOnly) {
        ds_->NewError(QStringLiteral(
            "As alterações estão de registro estão temporiamente bloqueadas neste sistema"));
        return false;
    }
    buffer_.editing = false;
    if (!ds_->RunDirect(QStringLiteral("DELETE FROM ") + sql::quoteName(table_) + QStringLiteral(" WHERE sr_recno = ?"),
                        true, {recno_}))
        return false;
    ntOperacao = 3;
    invalidate();
    // The cursor goes on to the row that followed the deleted one.
    ahead_.clear();
    const QList<QVariantList> next = readFrom(false, true, 1);
    if (next.isEmpty())
        setEof();
    else
        setRow(next.first());
    afterMove();
    Q_EMIT rowsReset();
    return true;
}

} // namespace tivra
