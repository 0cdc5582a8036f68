#include "data/structure/chk_stru.h"

#include "base/dialogs.h"
#include "data/db/database.h"
#include "data/structure/database_backup.h"
#include "data/structure/stored_structure.h"
#include "data/structure/table_rebuild.h"

#include <QFileInfo>

namespace tivra {

TChkStru::TChkStru(const QString &folder) : cPath(folder) {}

TWStruct &TChkStru::declare(const QString &fileName, const QString &title)
{
    aControls_.push_back(std::make_unique<TWStruct>(fileName, title));
    return *aControls_.back();
}

TWStruct *TChkStru::Find(const QString &fileName) const
{
    const QString wanted = QFileInfo(fileName).completeBaseName();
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
        if (progress)
            progress(i + 1, total, QStringLiteral("Aguarde verificando estrutura\r\n") + table.cTitle);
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
    if (!stored::tableExists(db, table.tableName())) {
        const TableWork w = createTable(db, table);
        if (!w.ok && !w.busy)
            report(w.error, QStringLiteral("Jor-Avisa"));
        return w.ok ? Outcome::Created : Outcome::Skipped;
    }
    return checkExisting(db, table);
}

bool TChkStru::needsRebuild(const TWStruct &table, const QList<StoredField> &stored) const
{
    for (const TWField &f : table.aFields) {
        auto it = std::find_if(stored.begin(), stored.end(), [&](const StoredField &s) {
            return s.name.trimmed().compare(f.name, Qt::CaseInsensitive) == 0;
        });
        if (it == stored.end() || it->type != f.type || it->length != f.length || it->decimals != f.decimals)
            return true;
    }
    return false;
}

TChkStru::Outcome TChkStru::checkExisting(db::Connection &db, TWStruct &table)
{
    const QString name = table.tableName();
    const QList<StoredField> fields = stored::fields(db, name);
    Outcome outcome = Outcome::Unchanged;
    if (fields.size() > table.aFields.size()) {
        // Written by a newer program: rebuilding would lose its fields.
        outcome = Outcome::LeftAlone;
    } else {
        if (needsRebuild(table, fields) || !stored::hasRecordNumber(db, name)) {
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
            for (const QString &field : w.fieldErrors)
                report(QStringLiteral("Aconteceu um erro ao gravar o campo: ") + field, QStringLiteral("BQS"));
            outcome = Outcome::Rebuilt;
        }
        table.runVersionActions(VersaoAnt);
    }
    bool indexesChanged = false;
    const TableWork w = syncIndexes(db, table, &indexesChanged);
    if (!w.ok && !w.busy)
        report(w.error, QStringLiteral("BQS"));
    if (outcome == Outcome::Unchanged && indexesChanged)
        outcome = Outcome::IndexesRebuilt;
    return outcome;
}

bool TChkStru::ensureBackup(db::Connection &db, const TWStruct &table)
{
    if (lFezBackup)
        return true;
    QString error;
    const bool made = backup ? backup(&error) : backup::makeCopy(db, nullptr, &error);
    if (!made) {
        report(error + QStringLiteral("\r\n\r\nA estrutura de ") + table.cNameDBF
                   + QStringLiteral(" não foi alterada; será verificada novamente na próxima entrada."),
               QStringLiteral("BQS"));
        return false;
    }
    lFezBackup = true;
    return true;
}

void TChkStru::report(const QString &text, const QString &title)
{
    if (alert)
        alert(text, title);
    else
        MsgAlert(text, title);
}

} // namespace tivra
