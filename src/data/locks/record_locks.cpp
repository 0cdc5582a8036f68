/*
 * Implements locking, appending and field writes on the selected work area. TRAVA retries
 * TableLocks record or table locks under a LockRetry policy. DESTRAVA stamps the audit fields,
 * posts pending edits under a WriteGuard and releases every lock of the area. NOVOAPPE inserts a
 * default row while holding the append hold and the write lock, then locks that row and moves to
 * it. FIELDREPLACE briefly selects another area so it can reuse TRAVA and DESTRAVA, then restores
 * the previous selection.
 */
#include "data/locks/record_locks.h"

#include "base/call_trace.h"
#include "base/dev_mode.h"
#include "base/dialogs.h"
#include "data/data_source.h"
#include "data/data_error.h"
#include "data/data_set.h"
#include "data/db/statement.h"
#include "data/sql/sql_tokens.h"
#include "data/locks/audit_stamp.h"
#include "data/locks/lock_area.h"
#include "data/locks/lock_retry.h"
#include "data/locks/table_locks.h"
#include "data/locks/write_guard.h"

namespace tivra {

namespace {
const QString kCrLf = QStringLiteral("\r\n");

bool tableMode(const QString &mode)
{
    // A blank mode counts as "R"; e.g. "f" or "Arq" lock the table, while "R" or "x" lock the
    // record.
    const QChar first = mode.trimmed().isEmpty() ? QChar(u'R') : mode.trimmed().at(0).toUpper();
    return first == u'A' || first == u'F';
}

// Writes the area's pending edits under the database's write lock, waiting for other stations
// like for a lock, so a busy moment never drops the changes.
bool postEdits(const LockArea &area)
{
    WriteGuard write(area.writer().connection());
    bool failed = false;
    retryLock(LockRetry{}, [&] {
        // A begin that fails for a reason other than busy still ends the retry loop at once, and
        // `failed` carries the outcome.
        failed = !write.begin() && !write.busy();
        return !write.busy();
    });
    // Still busy means the retries ran out; the default LockRetry has no question, so this happens
    // after three silent series.
    if (failed || write.busy()) {
        area.writer().NewError(area.writer().GetError());
        return false;
    }
    if (!area.data->Update()) // it has said why
        return false;
    if (!write.commit()) {
        area.writer().NewError(area.writer().GetError());
        return false;
    }
    return true;
}

// Appends one blank record and makes it current; busy when another station holds the
// database or the table.
enum class Append { Done, Busy, Failed };
Append appendBlank(const LockArea &area, qint64 *recno)
{
    // The append hold is taken first; the AppendHold guard gives it back on every return below,
    // Busy and Failed included.
    if (!area.locks().holdAppend())
        return Append::Busy;
    struct AppendHold
    {
        const LockArea &area;
        ~AppendHold() { area.locks().releaseAppend(); }
    } hold{area};
    db::Connection &c = area.source->connection();
    WriteGuard write(c);
    // Busy lets NOVOAPPE's retry loop try again, while any other failure ends it.
    if (!write.begin())
        return write.busy() ? Append::Busy : Append::Failed;
    db::Statement insert(c, QStringLiteral("INSERT INTO ") + sql::quoteName(area.table)
                                + QStringLiteral(" DEFAULT VALUES"));
    if (!insert.ok() || !insert.exec())
        return c.lastError().isBusy() ? Append::Busy : Append::Failed;
    *recno = c.lastInsertRowId();
    // Nobody else can know the new number yet, so its lock is free.
    if (!area.locks().lockRecord(*recno) || !area.goToRecord(*recno) || !write.commit()) {
        // On failure the record lock is dropped and the caller sees record number 0.
        area.locks().releaseRecord(*recno);
        *recno = 0;
        return Append::Failed;
    }
    return Append::Done;
}

// The four calling levels under the question, for the developers.
QString callerLines()
{
    const QList<TraceLevel> levels = callStack();
    QString lines = kCrLf;
    // Each line holds one level's name and line number; there are fewer than four lines when the
    // stack is shallower.
    for (int i = 0; i < 4 && i < levels.size(); ++i)
        lines += levels.at(i).name + u' ' + QString::number(levels.at(i).line) + kCrLf;
    return lines;
}
} // namespace

QString lockQuestion(const QString &alias, bool table)
{
    if (table)
        return QStringLiteral("Näo consegui travar o arquivo ") + alias + QStringLiteral(".") + kCrLf
               + QStringLiteral("Tenta novamente?");
    return QStringLiteral("Näo consegui travar o registro de ") + alias + kCrLf + QStringLiteral("do arquivo ")
           + alias + QStringLiteral(".") + kCrLf + QStringLiteral("Tenta novamente?");
}

QString appendQuestion(const QString &alias)
{
    return QStringLiteral("Näo consegui incluir um registro em ") + alias + QStringLiteral(" !") + kCrLf
           + QStringLiteral("Provavelmente o arquivo está em uso exclusivo") + kCrLf
           + QStringLiteral("por outro usuário.") + kCrLf + kCrLf + QStringLiteral("Tenta incluir novamente?");
}

bool TRAVA(const QString &mode, bool ask)
{
    const LockArea area = lockArea();
    if (!area.valid())
        return false;
    const bool table = tableMode(mode);
    const qint64 recno = area.recno();
    // A record lock needs a current record; a table lock does not.
    if (!table && recno <= 0)
        return false;
    // An unusable lock store is shown to the user and never retried.
    if (!area.locks().usable()) {
        dataAlert(area.locks().problem(), CNOMEUSU());
        return false;
    }
    LockRetry policy;
    if (ask) {
        policy.question = lockQuestion(area.alias, table);
        // Developers also see the callers, for record locks only.
        if (!table && ISDESENVOLVIMENTO())
            policy.question += callerLines();
        policy.title = CNOMEUSU();
    }
    return retryLock(policy, [&] {
        return table ? area.locks().lockTable() : area.locks().lockRecord(recno);
    });
}

void DESTRAVA(const QString &user, bool deleting)
{
    const LockArea area = lockArea();
    if (!area.valid())
        return;
    TDataSet &data = *area.data;
    // There is no stamp when deleting or when no record is current.
    const QList<StampField> stamp =
        deleting || area.recno() <= 0
            ? QList<StampField>()
            : auditStamp([&data](const QString &field) { return data.FieldPos(field) > 0; }, user);
    // Stamping puts the dataset into edit; without a stamp, only edits already pending are posted.
    if (!stamp.isEmpty() && !data.IsEditing())
        data.Edit();
    for (const StampField &field : stamp)
        data.FieldPut(field.name, field.value);
    if (data.IsEditing())
        postEdits(area);
    // The locks are released whatever postEdits answered.
    area.locks().releaseAll();
}

bool NOVOAPPE(QString *fault)
{
    const LockArea area = lockArea();
    if (!area.valid()) {
        const QString text = QStringLiteral("ERRO: NOVOAPPE chamada sem área de trabalho aberta e selecionada.");
        if (fault)
            *fault = text;
        dataStop(text);
        return false;
    }
    // Remembered so that a failed append can put the cursor back where it was.
    const qint64 before = area.recno();
    qint64 recno = 0;
    bool failed = false;
    if (!area.locks().usable()) {
        if (fault)
            *fault = area.locks().problem();
        dataAlert(area.locks().problem(), CNOMEUSU());
        return false;
    }
    LockRetry policy;
    policy.question = appendQuestion(area.alias);
    policy.title = CNOMEUSU();
    const bool appended = retryLock(policy, [&] {
        const Append result = appendBlank(area, &recno);
        // Busy keeps the series going; Done or Failed end it, and `failed` tells which of the two
        // happened.
        failed = result == Append::Failed;
        return result != Append::Busy;
    });
    if (appended && !failed)
        return true;
    // Only a real failure fills `fault`; a user who gave up gets false with `fault` untouched.
    if (failed && fault)
        *fault = area.source->connection().lastError().message;
    // Returns to the earlier record, or to the top when no record was current.
    if (before > 0)
        area.goToRecord(before);
    else
        area.data->GoTop();
    return false;
}

QVariant FIELDREPLACE(const QString &alias, const QString &field, const QVariant &value)
{
    const LockArea area = lockArea(alias);
    // A blank alias is refused here, although lockArea would take it as the selected area.
    if (alias.trimmed().isEmpty() || !area.valid()) {
        dataAlert(QStringLiteral("Nome da área não encontrado"), CNOMEUSU());
        return QString();
    }
    const int pos = area.data->FieldPos(field.trimmed());
    if (pos <= 0) {
        dataAlert(QStringLiteral("Campo não encontrado"), CNOMEUSU());
        return QString();
    }
    AliasRegistry &areas = area.source->workAreas();
    const QString selected = areas.selected();
    // TRAVA and DESTRAVA act on the selected area, so the target area is selected while they run.
    areas.select(area.alias);
    // Record mode, with asking; when the lock is refused the field is not written, yet its current
    // value is still returned.
    if (TRAVA()) {
        if (!area.data->IsEditing())
            area.data->Edit();
        area.data->FieldPut(pos, value);
        DESTRAVA();
    }
    areas.select(selected);
    return area.data->FieldGet(pos);
}

} // namespace tivra
