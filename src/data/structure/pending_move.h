#pragma once
#include "data/db/server_settings.h"

#include <QString>

namespace tivra {

class IniFile;

// The last step of a move to a server, kept in a small file beside the settings: written before
// the server database is marked complete and removed once the settings name the server. A move
// cut off between the two is finished by the next start (or the next move), which finds the
// server marked complete by this very move and switches the settings itself. The file names the
// move, so a database another station's move completed, or one still being filled, switches
// nothing. GUI thread only; no window.
struct PendingMove
{
    bool found = false;    // a file of this station's own named a move
    bool switched = false; // the settings now name the server
    QString message;       // Portuguese, for the user; empty when there is nothing to tell
};

// The file, in the folder of the settings file `ini`.
QString pendingMoveFile(const IniFile &ini);

// Written (owner-only: it holds the server's password) before the first table is copied
// (`copying`: a start tells the station its move did not end) and again before the server is
// marked complete. The database file's size and time of change go with it: a file used after
// the move is not left behind silently.
bool writePendingMove(const IniFile &ini, const QString &moveId, const db::ServerSettings &server,
                      const QString &databaseFile, QString *error, bool copying = false);
void removePendingMove(const IniFile &ini);

// Finishes a move the file names: when the server it names is complete and was completed by
// that move, and the database file is as the move left it, the settings name the server and the
// file goes. A move that did not reach the server's mark, or another move's database, only takes
// the file away. An unreachable server keeps it for the next start. A move cut off before its
// last table finishes nothing: the message tells the station it is still on its file.
PendingMove finishPendingMove(IniFile &ini);

} // namespace tivra
