#include "shell/migrations.h"

#include "base/ini_file.h"
#include "shell/shell_tables.h"

namespace tivra {

namespace {

void record(IniFile &ini, int version)
{
    ini.write(QStringLiteral("Ajuste"), QStringLiteral("Versao"), version);
    ini.save();
}

} // namespace

void Ajustes(IniFile &ini, ShellTables &tables, bool freshInstall, const QDate &today)
{
    const int version = int(ini.read(QStringLiteral("Ajuste"), QStringLiteral("Versao"), 0).toNumber());
    if (freshInstall) {
        if (version < kLatestMigration)
            record(ini, kLatestMigration);
        return;
    }
    if (version < 12) {
        if (!tables.deleteOrigin3Requests())
            return;
        record(ini, 12);
    }
    if (version < 26) {
        if (!tables.emptyInvoiceItems())
            return;
        record(ini, 26);
        // Today's statements are downloaded again.
        tables.clearStatementDates(today);
    }
    if (version < kLatestMigration)
        record(ini, kLatestMigration);
}

} // namespace tivra
