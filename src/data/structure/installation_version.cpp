/*
 * Keeps the one row of versaobd that all stations of an installation share, and every read and
 * write of it goes through readVersionRow and writeVersion. readVersionRow can lock the row with
 * FOR UPDATE inside the caller's transaction. admitStation and runAdjustments both work in a loop:
 * make the row if missing, open an immediate transaction, re-read with the lock, act, then commit.
 * They ask keepWaiting again only when the failure reported busy. markMoveInProgress makes the row
 * itself, while markMoveFinished expects it to exist already.
 */
#include "data/structure/installation_version.h"

#include "data/db/database.h"
#include "data/structure/chk_stru.h"
#include "data/structure/first_use_table.h"
#include "data/structure/tw_struct.h"

#include <QStringList>

#include <optional>

namespace tivra {

namespace {

// Each piece goes through toInt, so a non-numeric or empty piece counts as 0: "2.10.x" gives [2,
// 10, 0], and an empty string gives [0], because split returns one empty part.
QList<int> versionParts(const QString &version)
{
    QList<int> out;
    for (const QString &part : version.trimmed().split(u'.'))
        out << part.trimmed().toInt();
    return out;
}

// The row, read inside the caller's transaction; on a server the read holds the row until the
// transaction ends, so two stations never act on the same reading.
bool readVersionRow(db::Connection &db, bool lock, InstallationVersion &out)
{
    // Cleared first: when row 1 is absent the step is Done, not Row, so the caller gets an
    // unrecorded version with an empty program and still a true answer.
    out = {};
    QString sql = QStringLiteral("SELECT ajuste, programa, movendo FROM versaobd WHERE sr_recno = 1");
    // SQLite has no FOR UPDATE; there the caller's immediate transaction already holds the write
    // lock of the whole file.
    if (lock && db.isServer())
        sql += QStringLiteral(" FOR UPDATE");
    db::Statement st(db, sql);
    if (!st.ok())
        return false;
    const db::Statement::Step s = st.step();
    if (s == db::Statement::Step::Error)
        return false;
    if (s == db::Statement::Step::Row) {
        // The initial insert stores -1, so a freshly made row reads as -1, the same as NULL, and
        // stays unrecorded until an adjustment is written.
        out.adjustment = st.isNull(0) ? -1 : int(st.value(0).toLongLong());
        out.recorded = out.adjustment >= 0;
        out.program = st.value(1).toString().trimmed();
        out.moveFrom = st.value(2).toString().trimmed();
    }
    return true;
}

bool writeVersion(db::Connection &db, const QString &sql, const QVariantList &values)
{
    db::Statement st(db, sql);
    // Stops at the first step that fails (prepare, bind or exec); callers take the reason from
    // db.lastError().
    return st.ok() && st.bindAll(values) && st.exec();
}

// Whether the table has the column naming the move that filled it (older tables lack it).
bool hasMoveIdColumn(db::Connection &db)
{
    // The column is probed by preparing a select that names it: without the column, preparing
    // fails. A table with no row 1 still answers true, since its step is Done.
    db::Statement st(db, QStringLiteral("SELECT mudanca FROM versaobd WHERE sr_recno = 1"));
    return st.ok() && st.step() != db::Statement::Step::Error;
}

QString versionFailure(db::Connection &db, const QString &what)
{
    return what + QStringLiteral(": ") + db.lastError().message;
}

} // namespace

TWStruct &versionTable()
{
    // Built by the lambda on the first call only and returned by reference, so ensureTable and
    // TChkStru always check against the same definition.
    static TWStruct table = [] {
        TWStruct t(QStringLiteral("versaobd.dbf"));
        t.AddFields({{QStringLiteral("AJUSTE"), u'N', 5, 0, {}, {}},
                     {QStringLiteral("PROGRAMA"), u'C', 32, 0, {}, {}},
                     {QStringLiteral("MOVENDO"), u'C', 200, 0, {}, {}},
                     {QStringLiteral("MUDANCA"), u'C', 40, 0, {}, {}}});
        return t;
    }();
    return table;
}

InstallationVersion readInstallationVersion(db::Connection &db)
{
    InstallationVersion v;
    // A failed read is ignored as well, leaving the cleared, unrecorded value.
    if (db.hasTable(QStringLiteral("versaobd")))
        readVersionRow(db, false, v);
    return v;
}

bool ensureInstallationVersion(db::Connection &db, QString *error)
{
    if (!ensureTable(db, versionTable(), error))
        return false;
    // One row, numbered 1: a second station's insert of it is ignored.
    if (writeVersion(db, QStringLiteral("INSERT OR IGNORE INTO versaobd (sr_recno, ajuste, programa, movendo) "
                                 "VALUES (1, -1, '', '')"),
              {}))
        return true;
    if (error)
        *error = versionFailure(db, QStringLiteral("Não foi possível registrar a versão da instalação"));
    return false;
}

int compareProgramVersions(const QString &a, const QString &b)
{
    // Parts are compared as numbers, and value(i) pads the shorter list with 0: "1.2" against
    // "1.2.0" gives 0, and "1.10" against "1.9" gives 1.
    const QList<int> x = versionParts(a), y = versionParts(b);
    for (qsizetype i = 0; i < qMax(x.size(), y.size()); ++i) {
        const int l = x.value(i), r = y.value(i);
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}

StationAdmission admitStation(db::Connection &db, const QString &programVersion,
                              const std::function<bool(int attempt)> &keepWaiting)
{
    StationAdmission out;
    // This read is unlocked and only decides whether a claim is needed; the loop repeats both
    // comparisons on a locked read, because another station may have written in between.
    const InstallationVersion seen = readInstallationVersion(db);
    // A move mark is checked before any version test, so no station claims or writes anything
    // while a copy into the database is under way.
    if (!seen.moveFrom.isEmpty()) {
        out.message = QStringLiteral("O banco de dados desta instalação está recebendo uma cópia que não foi concluída "
                                     "(de %1). Conclua a mudança para o servidor na estação de origem (Utilitários / "
                                     "\"Mover o banco de dados para um servidor\", janela \"Banco de Dados no "
                                     "Servidor\", botão Migrar; ou tivra --migrar-servidor) antes de usá-lo.")
                          .arg(seen.moveFrom);
        return out;
    }
    const auto older = [&](const QString &recorded) {
        return QStringLiteral("Este TIVRA é a versão %1, mais antiga que a versão %2 que já usa o banco de dados desta "
                              "instalação. Instale nesta estação a versão %2 ou mais nova; nada foi alterado.")
            .arg(programVersion, recorded);
    };
    // Equal versions fail both this test and the next one, so they are admitted without any write.
    if (!seen.program.isEmpty() && compareProgramVersions(programVersion, seen.program) < 0) {
        out.message = older(seen.program);
        return out;
    }
    if (seen.program.isEmpty() || compareProgramVersions(programVersion, seen.program) > 0) {
        // A newer program claims the database before its structure check may change a table: a
        // station whose claim is not written would let an older one in after it. The row held
        // by another station is waited for; a claim that cannot be written keeps this one out.
        const auto notClaimed = [&](const QString &why) {
            out.message = QStringLiteral("Não foi possível registrar no banco de dados desta instalação que a versão %1 "
                                         "do TIVRA passa a usá-lo: %2\r\nFeche e abra o TIVRA de novo em instantes; "
                                         "nada foi alterado.")
                              .arg(programVersion, why);
            return out;
        };
        // The transaction lives only inside the block of one attempt, so a busy attempt has left
        // it behind before keepWaiting is asked. The attempt count starts at 1 and grows by one
        // per busy failure.
        for (int attempt = 1;; ++attempt) {
            bool written = false;
            if (ensureInstallationVersion(db, nullptr)) {
                db::Transaction tx(db, db::TxMode::Immediate);
                InstallationVersion now;
                if (tx.ok() && readVersionRow(db, true, now)) {
                    if (!now.program.isEmpty() && compareProgramVersions(programVersion, now.program) < 0) {
                        out.message = older(now.program);
                        return out;
                    }
                    // Leaving the loop here skips the write; out.ok is set after the loop.
                    if (!now.program.isEmpty() && compareProgramVersions(programVersion, now.program) == 0)
                        break; // another station of this version claimed it meanwhile
                    written = writeVersion(db, QStringLiteral("UPDATE versaobd SET programa = ?1 WHERE sr_recno = 1"),
                                           {programVersion})
                              && tx.commit();
                }
            }
            if (written)
                break;
            // Only busy is retried; any other failure in making the row, beginning, reading,
            // updating or committing ends the loop at once with that message.
            if (!db.lastError().isBusy())
                return notClaimed(db.lastError().message);
            // With no callback, the first busy failure gives up.
            if (!keepWaiting || !keepWaiting(attempt))
                return notClaimed(QStringLiteral("outra estação está gravando nele agora"));
        }
    }
    out.ok = true;
    return out;
}

AdjustmentRun runAdjustments(db::Connection &db, int latest, const std::function<int()> &unrecorded,
                             const std::function<bool(int from)> &adjust,
                             const std::function<bool(int attempt)> &keepWaiting)
{
    AdjustmentRun out;
    for (int attempt = 1;; ++attempt) {
        // Making the row writes too: it waits for another station's lock like the rest.
        QString error;
        // A busy failure here does not return: made stays false, no transaction opens, and the
        // busy test further down decides whether to wait.
        const bool made = ensureInstallationVersion(db, &error);
        if (!made && !db.lastError().isBusy()) {
            out.message = error;
            return out;
        }
        // Held in an optional so the transaction opens only once the row exists, and can be
        // dropped with reset before waiting.
        std::optional<db::Transaction> tx;
        if (made)
            tx.emplace(db, db::TxMode::Immediate);
        InstallationVersion v;
        if (made && tx->ok() && readVersionRow(db, true, v)) {
            // unrecorded is called only for a row that holds no adjustment yet.
            out.from = v.recorded ? v.adjustment : unrecorded();
            // For example, with latest 7 and a recorded 7 nothing runs. With an unrecorded row
            // whose unrecorded() gives 9, adjust is skipped but 9 is still written, so the record
            // gets made.
            if (out.from >= latest && v.recorded) {
                out.outcome = AdjustmentRun::Outcome::NothingToDo;
                return out;
            }
            // adjust runs inside the open transaction; returning on false leaves the commit
            // undone, so the recorded adjustment keeps its old value.
            if (out.from < latest && !adjust(out.from)) {
                out.message = QStringLiteral("Os ajustes dos dados não foram concluídos; serão tentados de novo na "
                                             "próxima abertura.");
                return out;
            }
            // qMax keeps a starting point above latest from being lowered: from 9 with latest 7
            // writes 9.
            if (!writeVersion(db, QStringLiteral("UPDATE versaobd SET ajuste = ?1 WHERE sr_recno = 1"), {qMax(latest, out.from)})
                || !tx->commit()) {
                out.message = versionFailure(db, QStringLiteral("Não foi possível registrar os ajustes dos dados"));
                return out;
            }
            out.outcome = out.from < latest ? AdjustmentRun::Outcome::Done : AdjustmentRun::Outcome::NothingToDo;
            return out;
        }
        // Reached when the row could not be made, the transaction did not begin, or the locked
        // read failed.
        if (!db.lastError().isBusy()) {
            out.message = versionFailure(db, QStringLiteral("Não foi possível ler a versão da instalação"));
            return out;
        }
        // Dropped before waiting, so this station holds no lock while the other one works.
        tx.reset();
        if (!keepWaiting || !keepWaiting(attempt)) {
            out.outcome = AdjustmentRun::Outcome::Busy;
            out.message = QStringLiteral("Outra estação está ajustando os dados desta instalação. Os ajustes ficam "
                                         "para ela; se algo parecer faltar, feche e abra o TIVRA de novo em instantes.");
            return out;
        }
    }
}

bool markMoveInProgress(db::Connection &db, const QString &source, const QString &moveId, QString *error)
{
    if (!ensureInstallationVersion(db, error))
        return false;
    // A table made before moves were named lacks the column: the check adds it, keeping the row.
    if (!hasMoveIdColumn(db)) {
        TChkStru check;
        check.alert = [](const QString &, const QString &) {}; // the write below tells a failure
        // The result of the check is ignored; if the column is still missing, the update below
        // fails and fills error.
        check.ChkStruct(db, versionTable());
    }
    if (writeVersion(db, QStringLiteral("UPDATE versaobd SET movendo = ?1, mudanca = ?2 WHERE sr_recno = 1"),
                     {source.left(200), moveId.left(40)}))
        return true;
    if (error)
        *error = versionFailure(db, QStringLiteral("Não foi possível marcar a cópia em andamento"));
    return false;
}

QString finishedMoveId(db::Connection &db)
{
    // A table made before moves were named has no mudanca, so no finished move can be reported
    // from it.
    if (!db.hasTable(QStringLiteral("versaobd")) || !hasMoveIdColumn(db))
        return {};
    db::Statement st(db, QStringLiteral("SELECT mudanca, movendo FROM versaobd WHERE sr_recno = 1"));
    // Also "" when row 1 is absent or the read fails; a non-empty movendo means the move is still
    // under way.
    if (!st.ok() || st.step() != db::Statement::Step::Row || !st.value(1).toString().trimmed().isEmpty())
        return {};
    return st.value(0).toString().trimmed();
}

bool markMoveFinished(db::Connection &db, int adjustment, const QString &program, QString *error)
{
    // Clears movendo but keeps mudanca, so finishedMoveId then reports the move named by
    // markMoveInProgress.
    if (writeVersion(db, QStringLiteral("UPDATE versaobd SET ajuste = ?1, programa = ?2, movendo = '' WHERE sr_recno = 1"),
              {adjustment, program}))
        return true;
    if (error)
        *error = versionFailure(db, QStringLiteral("Não foi possível concluir a cópia"));
    return false;
}

} // namespace tivra
