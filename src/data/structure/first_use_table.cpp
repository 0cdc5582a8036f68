/*
 * Makes a missing table through the structure check; on failure it reports the check's last alert,
 * or a generic message when the check said nothing.
 */
#include "data/structure/first_use_table.h"

#include "data/db/connection.h"
#include "data/structure/chk_stru.h"
#include "data/structure/tw_struct.h"

namespace tivra {

bool ensureTable(db::Connection &db, TWStruct &table, QString *error)
{
    if (db.hasTable(table.tableName()))
        return true;
    TChkStru check;
    QString said;
    // Only the alert's first text is kept, and a later alert overwrites an earlier one.
    check.alert = [&said](const QString &text, const QString &) { said = text; };
    if (check.ChkStruct(db, table) == TChkStru::Outcome::Created || db.hasTable(table.tableName()))
        return true;
    if (error)
        *error = said.isEmpty() ? QStringLiteral("Não foi possível criar a tabela ") + table.cNameDBF : said;
    return false;
}

} // namespace tivra
