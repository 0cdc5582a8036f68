#pragma once
#include "data/db/server_settings.h"
#include "data/structure/installation_copy.h"

namespace tivra {

class IniFile;

// Moves an installation's tables between its SQLite file and a database server, and points the
// settings file at where they now are only when every table came across with equal counts and
// sums. A failure leaves the tables and the settings as they were. GUI thread only.
struct InstallationMove
{
    bool ok = false;
    QString message; // Portuguese: what was moved, or what failed and that nothing changed
    InstallationCopy copy;
};

// From the file into an empty database on the server; then the settings name the server.
InstallationMove moveToServer(const QString &databaseFile, IniFile &ini, const db::ServerSettings &server,
                              const CopyProgress &progress = {});
// From the server the settings name into a new file in place of the old one (kept aside as
// "<file>.anterior"); then the settings name no server.
InstallationMove moveToFile(IniFile &ini, const QString &databaseFile, const CopyProgress &progress = {});

} // namespace tivra
