#pragma once
#include "data/db/server_settings.h"
#include "data/structure/installation_copy.h"

#include <functional>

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

// What to do with a server database that a move cut off left behind.
enum class InterruptedMove { Finish, StartAgain, Leave };
using InterruptedMoveAnswer = std::function<InterruptedMove(const QString &source)>;

// From the file into an empty database on the server; then the settings name the server. The
// server database is marked as a move under way before the first table (no station opens it
// meanwhile) and the mark goes only with the last check. A move cut off (the program killed, the
// link lost) is found by the next one, which asks `interrupted` whether to finish it or to empty
// what it copied and start again; without an answer it leaves it. The file is only read. Cut off
// after the server was marked complete, the move is finished by the next start or move, which
// write the settings from the file the move kept beside them (pending_move.h).
InstallationMove moveToServer(const QString &databaseFile, IniFile &ini, const db::ServerSettings &server,
                              const CopyProgress &progress = {}, const InterruptedMoveAnswer &interrupted = {});

// Points this station at an installation already on the server (another station moved it
// there): checks that the database holds one, whole and of no newer program version, and only
// then writes the settings. Writes nothing on the server.
InstallationMove joinServerInstallation(IniFile &ini, const db::ServerSettings &server,
                                        const QString &programVersion);
// From the server the settings name into a new file in place of the old one (kept aside as
// "<file>.anterior"); then the settings name no server.
InstallationMove moveToFile(IniFile &ini, const QString &databaseFile, const CopyProgress &progress = {});

} // namespace tivra
