#pragma once
#include <QDate>
#include <QString>

// The data migrations, numbered; the number last run is kept in the installation's database,
// shared by every workstation that uses it (an older installation kept it in the settings file
// as [Ajuste] Versao, which the first start of this version takes into the database).
namespace tivra {

class IniFile;
class ShellTables;

inline constexpr int kLatestMigration = 28;

// A fresh installation has nothing to migrate: it records the latest number at once. The
// migrations and the number run as one transaction under the database's write lock, so a
// second station waits and then runs nothing; a failed migration records nothing and the next
// start tries again. Answers what the user is to be told (empty when nothing).
QString Ajustes(IniFile &ini, ShellTables &tables, bool freshInstall, const QDate &today);

} // namespace tivra
