/*
 * Runs the structure check of the local tables. declare() collects TWStruct declarations in the
 * order CHKSTT later walks them; for each one ChkStruct records an Outcome in results_. A server
 * connection is handed to checkServerTable. Locally a missing table is created, and an existing
 * one is compared field by field. When it differs and the developer does not decline, the table is
 * held alone, backed up once per run and rebuilt, and its indexes are then synced. lFezBackup
 * carries across tables, so the first copy covers every later rebuild, and all messages pass
 * through report.
 */
#include "data/structure/chk_stru.h"

#include "data/data_error.h"
#include "data/db/database.h"
#include "data/structure/database_backup.h"
#include "data/structure/held_table.h"
#include "data/structure/stored_structure.h"
#include "data/structure/structure_differences.h"
#include "data/structure/table_rebuild.h"

#include <QFileInfo>

#include <algorithm>

namespace tivra {

TChkStru::TChkStru(const QString &folder) : cPath(folder) {}

TWStruct &TChkStru::declare(const QString &fileName, const QString &title)
{
    aControls_.push_back(std::make_unique<TWStruct>(fileName, title));
    return *aControls_.back();
}

TWStruct *TChkStru::Find(const QString &fileName) const
{
    // completeBaseName drops only the last suffix and left(10) keeps ten characters, so
    // "movimentacao.dbf" is compared as "movimentac", with case ignored.
    const QString wanted = QFileInfo(fileName).completeBaseName().left(10);
    for (const auto &t : aControls_) {
        if (t->tableName().compare(wanted, Qt::CaseInsensitive) == 0)
            return t.get();
    }
    return nullptr;
}

bool TChkStru::CHKSTT(db::Connection &db)
{
    results_.clear();
    const int total = int(aControls_.size());
    bool finished = true;
    for (int i = 0; i < total; ++i) {
        TWStruct &table = *aControls_[size_t(i)];
        // The count starts at 1, so the first table shows as 1 of total.
        if (progress)
            progress(i + 1, total, QStringLiteral("Aguarde verificando estrutura\r\n") + table.cTitle);
        // The current table's result is appended before the stop test, so every started table has
        // a result.
        results_.append({table.tableName(), ChkStruct(db, table)});
        // The rest waits for the next start.
        if (i + 1 < total && (lEnd || (stopRequested && stopRequested()))) {
            finished = false;
            break;
        }
    }
    lEnd = true;
    return finished;
}

TChkStru::Outcome TChkStru::ChkStruct(db::Connection &db, TWStruct &table)
{
    if (db.isServer())
        return checkServerTable(db, table);
    if (!stored::tableExists(db, table.tableName())) {
        const TableWork w = createTable(db, table);
        // A busy table is not reported; it counts as Skipped and is created at a later start.
        if (!w.ok && !w.busy)
            report(w.error, QStringLiteral("Jor-Avisa"));
        return w.ok ? Outcome::Created : Outcome::Skipped;
    }
    return checkExisting(db, table);
}

bool TChkStru::confirmRebuild(const TWStruct &table, const QString &differences)
{
    // Outside development mode the answer is always yes and no dialog appears.
    return !developmentMode
           || dataAsk(differences + QStringLiteral("-------------------\r\nDeseja recriar o banco de dados???"),
                      QStringLiteral("Aconteceram os seguintes erros em: ") + table.cNameDBF, false);
}

bool TChkStru::confirmIndexes(const TWStruct &table)
{
    return !developmentMode
           || dataAsk(QStringLiteral("Erro no indice da Tabela: %1 : %2\r\n\r\nDeseja recriá-lo????")
                          .arg(table.cTitle, table.cNameDBF),
                      QStringLiteral("BQS"));
}

TChkStru::Outcome TChkStru::checkExisting(db::Connection &db, TWStruct &table)
{
    const QString name = table.tableName();
    const QList<StoredField> fields = stored::fields(db, name);
    Outcome outcome = Outcome::Unchanged;
    // Only a count is compared here: more stored fields than declared makes the table LeftAlone,
    // and its indexes are still synced below if every declared field is stored.
    if (fields.size() > table.aFields.size()) {
        // Written by a newer program: rebuilding would lose its fields.
        outcome = Outcome::LeftAlone;
        if (developmentMode)
            report(QStringLiteral("A estrutura no banco de dados está maior que a interna informada\r\n"
                                  "Não será possível reconstruir a base de dados\r\n%1\r\nConsulte o suporte técnico"
                                  "\r\n\r\n%2")
                       .arg(QString(60, u'='), unmatchedFields(table, fields)),
                   QStringLiteral("Estrutura incorreta"));
    } else {
        const QString differences = fieldDifferences(table, fields);
        // A table lacking the record number column is rebuilt even when its fields match; the
        // question then shows no differences.
        const bool differs = !differences.isEmpty() || !stored::hasRecordNumber(db, name);
        if (differs && !confirmRebuild(table, differences)) {
            outcome = Outcome::Declined;
        } else if (differs) {
            // A table another station holds (open, or a record of it) keeps its shape.
            const std::unique_ptr<TableLocks> hold = holdAlone(db, table.tableName());
            // The hold lasts until the end of this branch, so it covers both the backup and the
            // rebuild.
            if (!hold) {
                report(heldText(table), QStringLiteral("Jor-Avisa"));
                return Outcome::Skipped;
            }
            // ensureBackup has already reported why the copy failed.
            if (!ensureBackup(db, table))
                return Outcome::Skipped;
            const TableWork w = rebuildTable(db, table, fields);
            if (!w.ok) {
                // Unlike a skipped check, a table left in its old shape is worth telling.
                report(w.busy ? QStringLiteral("Não será possível recriar o arquivo: %1\r\n\r\nO banco de dados "
                                               "está em uso por outra estação; a estrutura será refeita na "
                                               "próxima entrada.").arg(table.cNameDBF)
                              : w.error,
                       QStringLiteral("Jor-Avisa"));
                return Outcome::Skipped;
            }
            // Fields that failed to be written are reported one by one, but the table still counts
            // as Rebuilt.
            for (const QString &field : w.fieldErrors)
                report(QStringLiteral("Aconteceu um erro ao gravar o campo: ") + field, QStringLiteral("BQS"));
            outcome = Outcome::Rebuilt;
        }
        // This runs for Unchanged, Declined and Rebuilt tables, and never for LeftAlone or Skipped
        // ones.
        table.runVersionActions(VersaoAnt);
    }
    // Keys over a field the table lacks cannot be indexed until the table is rebuilt.
    const bool everyField = std::all_of(table.aFields.begin(), table.aFields.end(),
                                        [&](const TWField &f) { return stored::find(fields, f.name); });
    // A Declined table's indexes are never touched.
    if (outcome == Outcome::Declined || (outcome == Outcome::LeftAlone && !everyField))
        return outcome;
    bool indexesChanged = false;
    // The index question is passed as a callback, so syncIndexes decides when to ask it.
    const TableWork w = syncIndexes(db, table, &indexesChanged, [&] { return confirmIndexes(table); });
    if (!w.ok && !w.busy)
        report(w.error, QStringLiteral("BQS"));
    // Only an Unchanged table becomes IndexesRebuilt; a Rebuilt or Created outcome stays as it is.
    if (outcome == Outcome::Unchanged && indexesChanged)
        outcome = Outcome::IndexesRebuilt;
    return outcome;
}

bool TChkStru::ensureBackup(db::Connection &db, const TWStruct &table)
{
    if (lFezBackup)
        return true;
    QString error;
    // An installed backup callback replaces the default copy beside the database file; the copy's
    // path is not needed here.
    const bool made = backup ? backup(&error) : backup::makeCopy(db, nullptr, &error);
    if (!made) {
        report(error + QStringLiteral("\r\n\r\nA estrutura de ") + table.cNameDBF
                   + QStringLiteral(" não foi alterada; será verificada novamente na próxima entrada."),
               QStringLiteral("BQS"));
        return false;
    }
    // Every later rebuild in this run reuses this copy.
    lFezBackup = true;
    return true;
}

void TChkStru::report(const QString &text, const QString &title)
{
    // The alert callback, when set, replaces dataAlert entirely.
    if (alert)
        alert(text, title);
    else
        dataAlert(text, title);
}

} // namespace tivra
