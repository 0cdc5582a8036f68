#pragma once
#include "platform/own_file.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The record an update keeps beside the program's files while it replaces them, so that an
// unpacker ended midway (killed, a power cut) leaves enough to finish the work or undo it at the
// next start. It is written whole and flushed before the first file is touched; then a line is
// added and flushed before each rename and at each change of phase.
namespace tivra::kavrop {

struct JournalEntry
{
    enum Kind : char {
        Added = 'n',    // no file of that name before: undoing removes it
        Replaced = 'f', // a file: its copy is in the backup
        InTheWay = 'x', // a folder, link or device: never touched, its replacement fails
    };
    QString name;       // in the staging folder
    QString target;     // in the program folder
    Kind kind = Added;
    QByteArray newHash; // SHA-256 (hex) of the package's file
    QByteArray oldHash; // of the file it replaces
};

struct Journal
{
    enum class Phase { Preparing, Replacing, Undoing, Done };
    QString staging, backup; // folders, without a trailing "/"
    QList<JournalEntry> entries;
    Phase phase = Phase::Preparing;
    int begun = 0;           // renames begun
};

// ".kavrop-<id>.diario" in the program folder.
QString journalPath(const QString &folder, const QString &id);

bool saveJournal(const QString &path, const Journal &journal, QString &why);
// Adds the line of the next step; flushed before it returns.
bool noteBegun(const QString &path, int rename, QString &why);
bool notePhase(const QString &path, Journal::Phase phase, QString &why);
// The journal as far as it was written whole; empty when there is none or it is not one.
// `notOwn` tells that a file is there but is not this user's own (another user's, a link, or
// others can change it): it is never read.
std::optional<Journal> loadJournal(const QString &path, bool *notOwn = nullptr);

// Held while the unpacker or the program's start works on the program folder's files: one at a
// time, also across stations sharing the folder. An OS lock on ".atualizacao.trava" in the folder,
// a file of this user's own that nobody else can open (a lock on the folder itself could be held
// by anyone who can read it), gone with the process that held it.
class FolderLock : public OwnLockFile
{
public:
    explicit FolderLock(const QString &folder);
};

// The folder's lock file.
QString folderLockPath(const QString &folder);

} // namespace tivra::kavrop
