// Writing the edit buffer back to the base table.
#include "data/data_source.h"
#include "data/query_records.h"
#include "data/db/statement.h"
#include "data/db/transaction.h"
#include "data/locks/audit_stamp.h"
#include "data/record_debug.h"
#include "data/sql/sql_tokens.h"

#include "base/diagnostics_log.h"

#include <QDate>

#include <cmath>

namespace tivra {

namespace {

const QString kReadOnly =
    QStringLiteral("As alterações estão de registro estão temporiamente bloqueadas neste sistema");
const QString kNoKey =
    QStringLiteral("Não foi possível estabelecer chave primária da tabela, 'Update' cancelado");

} // namespace

QString TBQSADSRecords::GetPrimary() const
{
    // The key is looked up in this order: the window's key, PrimaryField if present, then
    // "codigo", then "ID". Failing all, a fixed name is returned that callers look up like any
    // other.
    if (!chavePrimaria.isEmpty())
        return chavePrimaria;
    if (FieldPos(PrimaryField) > 0)
        return PrimaryField;
    for (const char *name : {"codigo", "ID"}) {
        if (FieldPos(QString::fromLatin1(name)) > 0)
            return QString::fromLatin1(name);
    }
    return QStringLiteral("CHAVENAOTEM");
}

// The row is named by the base table's record number when the result has it (unless the window
// names its own key); otherwise by the key column, and then only when exactly one row carries
// that key. 0 when no key column of the base table is in the result.
int TBQSADSRecords::writeKeyPos() const
{
    const int recno = FieldPos(QStringLiteral("sr_recno"));
    const int pos = recno > 0 && FieldWritable(recno) && chavePrimaria.isEmpty()
                        ? recno
                        : FieldPos(GetPrimary());
    // The chosen key must itself be a base-table column. Example: with chavePrimaria "codigo",
    // sr_recno is skipped even when present.
    return pos > 0 && FieldWritable(pos) ? pos : 0;
}

// A written row is stamped as a released record is (see auditStamp), unless the caller wrote
// DTALTER itself; a stamp field the caller wrote keeps the caller's value.
void TBQSADSRecords::stampChange(QStringList &names, QVariantList &values) const
{
    // names hold origin column names, so a caller-written DTALTER is found regardless of case.
    if (names.contains(QStringLiteral("dtalter"), Qt::CaseInsensitive))
        return;
    const auto writable = [this](const QString &field) {
        const int pos = FieldPos(field);
        return pos > 0 && FieldWritable(pos);
    };
    for (const StampField &field : auditStamp(writable)) {
        if (names.contains(field.name, Qt::CaseInsensitive))
            continue;
        // The origin name is used, so an aliased column is written under its table name.
        names << result_.columns.at(FieldPos(field.name) - 1).origin;
        values << field.value;
    }
}

bool TBQSADSRecords::checkWritable(const QString &what)
{
    // A ReadOnly source blocks every insert and update before any SQL is built.
    if (ds_->ReadOnly) {
        fail(kReadOnly);
        return false;
    }
    if (!CanEdit()) {
        fail(what + QStringLiteral(": a consulta não tem tabela base"));
        return false;
    }
    return true;
}

bool TBQSADSRecords::Edit()
{
    // Edit only checks that a current row exists; the buffer enters edit mode on the first
    // FieldPut.
    if (RecCount() == 0 || lEof_ || lBof_) {
        fail(QStringLiteral("Edição não permitida: não há registro atual"));
        return false;
    }
    return true;
}

bool TBQSADSRecords::AddNew(bool blank)
{
    if (!settleBeforeMove())
        return false;
    buffer_.appending = true;
    buffer_.editing = false;
    // Modified marks are cleared before blanking, so a new row starts with nothing to write.
    buffer_.unmark(FCount());
    if (blank)
        Blank();
    buffer_.keep();
    return true;
}

bool TBQSADSRecords::Update()
{
    // Appending wins over editing, so a new row is always inserted, never updated.
    if (buffer_.appending)
        return writeInsert();
    if (buffer_.editing)
        return writeUpdate();
    return true;
}

int TBQSADSRecords::findRow(int column, const QVariant &value) const
{
    if (column < 0)
        return 0;
    const sql::Column &c = result_.columns.at(column);
    for (int i = 0; i < RecCount(); ++i) {
        const QVariant &v = result_.rows.at(i).at(column);
        // Text compares trimmed. Other types need equality, or equal doubles for numeric columns.
        if (c.isText() ? v.toString().trimmed() == value.toString().trimmed() : v == value
                || (c.isNumeric() && v.toDouble() == value.toDouble()))
            return i + 1;
    }
    return 0;
}

// The modified columns of the base table with their values as stored. A joined table's column
// or an expression is never written.
bool TBQSADSRecords::changedColumns(QStringList &names, QVariantList &values)
{
    for (int i = 0; i < FCount(); ++i) {
        if (!buffer_.modified(i + 1) || !FieldWritable(i + 1))
            continue;
        QVariant stored;
        QString why;
        // One value that cannot be converted aborts the whole write before any SQL runs.
        if (!sql::storedValue(result_.columns.at(i), buffer_.value(i + 1), stored, why)) {
            fail(why);
            return false;
        }
        names << result_.columns.at(i).origin;
        values << stored;
    }
    return true;
}

bool TBQSADSRecords::writeInsert()
{
    if (!checkWritable(QStringLiteral("Inclusão")))
        return false;
    QStringList names;
    QVariantList values;
    if (!changedColumns(names, values))
        return false;
    stampChange(names, values);

    QString sql = QStringLiteral("INSERT INTO ") + sql::quoteName(clauses_.table);
    if (names.isEmpty()) {
        // With no changed column and no stamp field, the row gets only the table's defaults.
        sql += QStringLiteral(" DEFAULT VALUES");
    } else {
        QStringList quoted, marks;
        for (const QString &n : names) {
            quoted << sql::quoteName(n);
            marks << QStringLiteral("?");
        }
        sql += QStringLiteral(" ( ") + quoted.join(QStringLiteral(", ")) + QStringLiteral(" ) VALUES( ")
               + marks.join(QStringLiteral(", ")) + QStringLiteral(" )");
    }
    if (!ds_->RunDirect(sql, true, values))
        return false;
    // InsertID is taken from the source right after the insert and is the value searched in
    // sr_recno below.
    InsertID = ds_->InsertID();
    buffer_.appending = false;
    buffer_.unmark(FCount());
    if (autoRefresh) {
        fetch();
        int row = 0;
        const int recno = FieldPos(QStringLiteral("sr_recno"));
        if (recno > 0 && FieldWritable(recno))
            row = findRow(recno - 1, QVariant(InsertID));
        // The new row is found by sr_recno = InsertID when that column is readable. Otherwise, or
        // when it is not found, the position goes to the last row.
        load(row > 0 ? row : RecCount());
        changed();
    }
    return true;
}

bool TBQSADSRecords::writeUpdate()
{
    if (!checkWritable(QStringLiteral("Alteração")))
        return false;
    QStringList names;
    QVariantList values;
    if (!changedColumns(names, values))
        return false;
    // Nothing writable changed: edit mode ends without any statement.
    if (names.isEmpty()) {
        buffer_.editing = false;
        return true;
    }
    stampChange(names, values);
    const int keyPos = writeKeyPos();
    if (keyPos == 0) {
        fail(kNoKey);
        return false;
    }
    const sql::Column &key = result_.columns.at(keyPos - 1);
    QVariant keyValue;
    QString why;
    // The key value comes from the row as loaded, not the edited buffer. An edited key column
    // still addresses its original row.
    sql::storedValue(key, buffer_.stored(keyPos), keyValue, why);
    QStringList sets;
    for (const QString &n : names)
        sets << sql::quoteName(n) + QStringLiteral("=?");
    const QString sql = QStringLiteral("UPDATE ") + sql::quoteName(clauses_.table) + QStringLiteral(" SET ")
                        + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ")
                        + sql::quoteName(key.origin) + QStringLiteral("=?");
    if (recordDebug())
        debugLog(statementForLog(sql, values + QVariantList{keyValue}) + QStringLiteral(" -- consulta: ")
                 + statementForLog(cQuery, aParams));
    {
        db::Transaction tx(ds_->connection());
        if (!tx.ok() || !ds_->RunDirect(sql, true, values + QVariantList{keyValue}))
            return false;
        // Exactly one row must change. Example: "codigo" shared by two rows changes 2, and the
        // update is rolled back.
        if (ds_->connection().changes() != 1) {
            fail(kNoKey + QStringLiteral(" (") + QString::number(ds_->connection().changes())
                 + QStringLiteral(" registros com ") + key.name + QStringLiteral(")"));
            return false; // the guard rolls back
        }
        if (!tx.commit()) {
            ds_->NewError(ds_->GetError());
            return false;
        }
    }
    // The log pairs each written column's loaded value with its new one. It is built before unmark
    // clears the marks.
    QList<TBQSADSDataSource::FieldChange> changes;
    for (int i = 0; i < FCount(); ++i) {
        if (buffer_.modified(i + 1) && FieldWritable(i + 1))
            changes << TBQSADSDataSource::FieldChange{result_.columns.at(i).name, buffer_.stored(i + 1),
                                                      buffer_.value(i + 1)};
    }
    ds_->AddLog(clauses_.table, QStringLiteral("UPDATE"), changes);
    // The key is read from the buffer before unmark, so a row whose key was edited is found again
    // by its new value.
    const QVariant findBy = buffer_.value(keyPos);
    buffer_.editing = false;
    buffer_.unmark(FCount());
    if (autoRefresh) {
        fetch();
        const int row = findRow(keyPos - 1, findBy);
        load(row > 0 ? row : qMin(nRecno_, RecCount()));
        changed();
    } else {
        // Without a re-read the buffer keeps its values, and keep is called on them.
        buffer_.keep();
    }
    return true;
}

bool TBQSADSRecords::Delete()
{
    if (buffer_.appending)
        return Cancel(); // the new row never reached the table
    if (ds_->ReadOnly) {
        fail(kReadOnly);
        return false;
    }
    if (RecCount() == 0 || lEof_ || lBof_ || !CanEdit())
        return false;
    const int keyPos = writeKeyPos();
    if (keyPos == 0) {
        fail(kReadOnly + QStringLiteral(" [") + GetPrimary() + QStringLiteral(": não localizado]"));
        return false;
    }
    const sql::Column &key = result_.columns.at(keyPos - 1);
    QVariant keyValue;
    QString why;
    sql::storedValue(key, buffer_.stored(keyPos), keyValue, why);
    const QString sql = QStringLiteral("DELETE FROM ") + sql::quoteName(clauses_.table)
                        + QStringLiteral(" WHERE ") + sql::quoteName(key.origin) + QStringLiteral("=?");
    {
        db::Transaction tx(ds_->connection());
        if (!tx.ok() || !ds_->RunDirect(sql, true, {keyValue}))
            return false;
        if (ds_->connection().changes() != 1) {
            fail(kNoKey);
            return false;
        }
        if (!tx.commit())
            return false;
    }
    buffer_.editing = false;
    // Deleting always re-reads, whatever autoRefresh says. The same row number then shows the next
    // row, or the last one. Example: deleting row 5 of 5 lands on row 4.
    fetch();
    load(qMin(nRecno_, RecCount()));
    changed();
    return true;
}

} // namespace tivra
