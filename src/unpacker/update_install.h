#pragma once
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
namespace tivra::kavrop {

// Backups are folders named id + the time as hh-mm-ss + ".bkp" in the working folder. Earlier
// ones from before today are removed, except the newest.
QString backupName(const QString &id, const QTime &time);
void pruneBackups(const QString &folder, const QString &id, const QDate &today);

class UpdateInstall
{
public:
    UpdateInstall(QString id, QString package, QString target, QString executable);
    ~UpdateInstall();

    // The entries of the package (bare names, later ones win); empty when it cannot be read.
    QStringList entries() const;
    // Steps 1 to 3 (4 on failure); false with error() telling why.
    bool run(const QString &workingFolder, const QDateTime &now);
    QString error() const { return error_; }
    // Whether step 4 ran (files were put back from the backup).
    bool restored() const { return restored_; }
    // The backup folder of this run, empty when none was made or it was removed.
    QString backup() const { return backup_; }

    std::function<void(const QString &)> status;

private:
    bool install(const QString &workingFolder, const QDateTime &now);
    bool stage();
    bool makeBackup(const QStringList &names, const QString &workingFolder, const QDateTime &now);
    bool replace(const QStringList &names);
    void restore();
    bool copyInto(const QString &from, const QString &to);

    QString id_, package_, target_, executable_;
    QString staging_, backup_, error_;
    QStringList replaced_;  // names renamed into place, in order
    QStringList existed_;   // names that had a file before
    bool restored_ = false;
};

} // namespace tivra::kavrop
