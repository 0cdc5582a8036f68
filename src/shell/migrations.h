#pragma once
#include <QDate>

// The data migrations, numbered by [Ajuste] Versao of the settings file.
namespace tivra {

class IniFile;
class ShellTables;

inline constexpr int kLatestMigration = 28;

// A fresh installation has nothing to migrate: it records the latest number at once. A failed
// migration leaves its number unwritten, so the next start tries again.
void Ajustes(IniFile &ini, ShellTables &tables, bool freshInstall, const QDate &today);

} // namespace tivra
