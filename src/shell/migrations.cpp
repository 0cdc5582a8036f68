#include "shell/migrations.h"

#include "base/ini_file.h"
#include "data/db/connection.h"
#include "data/locks/lock_retry.h"
#include "data/structure/installation_version.h"
#include "shell/shell_tables.h"

namespace tivra {

QString Ajustes(IniFile &ini, ShellTables &tables, bool freshInstall, const QDate &today)
{
    db::Connection &db = tables.connection();
    // Where a database without a record of its own starts: the number this station kept in its
    // settings before the number moved into the database. A station that kept none finds either
    // a fresh installation, its own file never migrated, or a server's installation moved there
    // by another station, whose migrations must never run again on the shared rows.
    const auto unrecorded = [&] {
        const QString kept = ini.value(QStringLiteral("Ajuste"), QStringLiteral("Versao"), QString()).trimmed();
        if (!kept.isEmpty())
            return int(ini.read(QStringLiteral("Ajuste"), QStringLiteral("Versao"), 0).toNumber());
        return freshInstall || db.isServer() ? kLatestMigration : 0;
    };
    const auto migrate = [&](int from) {
        if (from < 12 && !tables.deleteOrigin3Requests())
            return false;
        if (from < 26) {
            if (!tables.emptyInvoiceItems())
                return false;
            // Today's statements are downloaded again.
            if (!tables.clearStatementDates(today))
                return false;
        }
        return true;
    };
    // Each try on a server already waits the server's own lock time.
    const auto keepWaiting = [server = db.isServer()](int attempt) {
        if (attempt >= (server ? 3 : 20))
            return false;
        lockPause(1000);
        return true;
    };
    const AdjustmentRun ran = runAdjustments(db, kLatestMigration, unrecorded, migrate, keepWaiting);
    return ran.outcome == AdjustmentRun::Outcome::Busy || ran.outcome == AdjustmentRun::Outcome::Failed ? ran.message
                                                                                                        : QString();
}

} // namespace tivra
