#pragma once
#include <QString>

namespace tivra::db {
class Connection;
}

namespace tivra {

class IniFile;
class TChkStru;

// The database wipe: every declared table not marked NaoApaga is emptied (dropped and made
// again from its declaration), the statement dates of every store are cleared, and the
// settings that date the last product list and agenda downloads are set back, so the next
// downloads take everything again. A copy of the database is made first (a server's tables are
// copied into a file in the settings' folder); the tables change in one transaction, so a failure
// changes nothing. The settings are saved only after it.
bool wipeDatabase(db::Connection &db, const TChkStru &declarations, IniFile &ini, QString *error);

// The complete wipe: every table of the database is dropped in one transaction, after a copy,
// and the settings file is emptied and removed. The check that follows makes every table again.
// On a server the tables are dropped in one statement and the settings keep only the server.
bool wipeAllTables(db::Connection &db, IniFile &ini, QString *error);

} // namespace tivra
