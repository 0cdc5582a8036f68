#pragma once
#include "unpacker/update_journal.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// Replacing the program's files by the files of an update package, all or none:
//  1. the package is unpacked (flat: bare file names) into a staging folder beside the files,
//     so the program folder is untouched until every file of the package is whole on disk;
//  2. every file about to be replaced is copied into the backup folder;
//  3. each staged file is renamed over its target (a rename never leaves a half-written file);
//  4. when any of that fails, every file already replaced is put back from the backup (again
//     by a copy beside it and a rename) and files the package added are removed.
// A journal (update_journal.h) records each step before it is taken: an unpacker ended midway
// leaves it, and the next start of the unpacker or of the program completes the update or
// undoes it, whichever of the two versions is whole (recoverUpdate).
// The settings and the server directory hold the installation's own data and passwords: a
// package never replaces them.
namespace tivra::kavrop {

// Backups are folders named id + the time as hh-mm-ss + ".bkp" in the working folder. Earlier
// ones from before today are removed, except the newest.
QString backupName(const QString &id, const QTime &time);
void pruneBackups(const QString &folder, const QString &id, const QDate &today);

// Whether a package's file of that name is left out (the settings, the server directory).
bool keptFromUpdates(const QString &name);

class UpdateInstall
{
public:
    UpdateInstall(QString id, QString package, QString target, QString executable);

    // The entries of the package to be put in place (bare names, later ones win, none of the
    // files kept from updates); empty when it cannot be read.
    QStringList entries() const;
    // Steps 1 to 3 (4 on failure); false with error() telling why.
    bool run(const QString &workingFolder, const QDateTime &now);
    QString error() const { return error_; }
    // Whether step 4 ran (files were put back from the backup).
    bool restored() const { return restored_; }
    // The backup folder of this run, empty when none was made or it was removed.
    QString backup() const { return backup_; }
    // Files of the package left out (keptFromUpdates).
    QStringList skipped() const;

    std::function<void(const QString &)> status;

private:
    bool install(const QString &workingFolder, const QDateTime &now);
    bool stage(const QStringList &names);
    bool makeBackup();

    QString id_, package_, target_, executable_, folder_;
    QString staging_, backup_, error_;
    Journal journal_;
    bool restored_ = false;
};

enum class Recovered {
    Nothing,    // no update was left unfinished
    Completed,  // every file of the new version is in place
    RolledBack, // every file of the old version is back
    Busy,       // the unpacker is at work on the folder now
    Failed,     // neither version is whole: nothing more was changed; `message` says what to do
};

// Whether an update of the program `id` in `folder` was left unfinished.
bool updatePending(const QString &folder, const QString &id);
// Completes it or undoes it. `message` tells what was done, for the log or the user.
Recovered recoverUpdate(const QString &folder, const QString &id, QString *message = nullptr);

} // namespace tivra::kavrop
