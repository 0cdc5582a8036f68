#pragma once
#include <QString>

#include <functional>

namespace tivra::db {
class Connection;
}

// What every workstation of an installation must agree on lives in its database, in the one row
// of table versaobd: the last data adjustment run, the newest program version that opened it,
// and a move into this database that has not finished. GUI thread only.
namespace tivra {

class TWStruct;

struct InstallationVersion
{
    bool recorded = false; // the table and its row exist and name an adjustment
    int adjustment = -1;   // -1: not recorded yet (an installation older than this record)
    QString program;       // "" when no version opened it yet
    QString moveFrom;      // the source of a move into this database still under way; "" when none
};

TWStruct &versionTable();

// Reads the row; an absent table or row answers an unrecorded version.
InstallationVersion readInstallationVersion(db::Connection &db);

// Makes the table and its row when missing (another station may make them meanwhile).
bool ensureInstallationVersion(db::Connection &db, QString *error);

// -1, 0, 1 as four numbers joined by points compare; a missing number counts as 0.
int compareProgramVersions(const QString &a, const QString &b);

// The check of a starting workstation, before anything else touches the tables: a program older
// than the one that last opened the database is refused (a Portuguese message says what to do);
// a newer one records its version, so an older station starting later is refused too, and is
// itself refused when its version cannot be recorded (`keepWaiting(attempt)` is asked while
// another station holds the row; false gives up). A move into the database that did not finish
// refuses every station.
struct StationAdmission
{
    bool ok = false;
    QString message;
};
StationAdmission admitStation(db::Connection &db, const QString &programVersion,
                              const std::function<bool(int attempt)> &keepWaiting = {});

// Runs the data adjustments once per database. Under the database's write lock (the file's on
// SQLite, the version row's on a server), re-reads the recorded adjustment, calls adjust(from)
// when it is below `latest`, and records `latest` in the same transaction; another station that
// arrives meanwhile waits for the lock and then finds nothing left to run. `unrecorded` says
// where an installation without a record starts from (its station's old setting, for one).
// `keepWaiting(attempt)` is asked while the lock is held elsewhere; false gives up (Busy).
struct AdjustmentRun
{
    enum class Outcome { Done, NothingToDo, Busy, Failed };
    Outcome outcome = Outcome::Failed;
    int from = -1;
    QString message; // Portuguese, for Busy and Failed
};
AdjustmentRun runAdjustments(db::Connection &db, int latest, const std::function<int()> &unrecorded,
                             const std::function<bool(int from)> &adjust,
                             const std::function<bool(int attempt)> &keepWaiting);

// Marks the database as the target of a move from `source`, named `moveId` (empty: the move
// finished, the adjustment and program version given are recorded with it; the name stays).
bool markMoveInProgress(db::Connection &db, const QString &source, const QString &moveId, QString *error);
bool markMoveFinished(db::Connection &db, int adjustment, const QString &program, QString *error);
// The name of the move that filled the database, once it finished; "" while a move is under
// way, or when none named itself.
QString finishedMoveId(db::Connection &db);

} // namespace tivra
