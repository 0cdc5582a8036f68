#pragma once
#include <QString>

#include <sys/types.h>

struct stat;

// Files the program runs or trusts (the unpacker, the record of an update) and the files it locks
// must be this user's own: in a program folder other local users can write, they could otherwise
// plant a file that runs as this user, or hold a lock that keeps the program from starting.
namespace tivra {

// A file this user may trust: a regular file (no link, folder or device) owned by the user this
// process runs as (or by root), that nobody else can change: not writable by others, and
// writable by its group only when that group is the user's own private group (where umask 002
// makes every file group-writable, and the user is its only member).
bool trustworthy(const struct stat &st);

// Whether anyone but this user (and root) can write what `st` describes, under the same rule.
bool writableByOthers(const struct stat &st);

// The name of a user, for messages; the number when it has none.
QString userName(uid_t uid);

// Opens `path` for reading without following a link, and checks the descriptor it got (never
// the path again): -1 with `why` (Portuguese, naming the file and its folder's permissions) when
// it is missing, or is not a file this user may trust.
int openOwnFile(const QString &path, QString *why = nullptr);

// Opens the file at `path` with `access` (O_RDONLY, O_WRONLY | O_APPEND, ...), creating it (0600)
// when missing, without following a link, waiting on a pipe or emptying anything: -1 with `why`
// when what is there is not this user's own regular file. With `makePrivate`, one that others
// could read or write is made this user's alone.
int openOwnFileCreating(const QString &path, int access, QString *why = nullptr, bool makePrivate = false);

// "drwxrwxrwx, dono fulano, grupo equipe": how a folder is open to others, for messages.
QString folderPermissions(const QString &folder);

// The message for a file in the program's way that is not its user's own.
QString notOwnFile(const QString &path);

// Opens the lock file at `path` read-write, creating it when missing: a regular file of this user's
// own that only this user can open (0600); one of this user's that others could open is made
// private. -1 when that cannot be: `refused` true when what is there is not this user's own
// (planted by another user, a link) or its folder is one others can change (safe_folder.h), and
// `problem` says why for the user (the folder's permissions, when refused). Other processes of this user open the same file and share its locks.
int openOwnLockFile(const QString &path, bool *refused = nullptr, QString *problem = nullptr);

// An OS lock (flock) on a lock file of this user's own that only this user can open (0600): a
// lock on a file others can open, or on a folder, could be held by any local user. A file of that
// name that is not this user's (planted first by another user) is refused, never used.
class OwnLockFile
{
public:
    explicit OwnLockFile(QString path);
    ~OwnLockFile();
    OwnLockFile(const OwnLockFile &) = delete;
    OwnLockFile &operator=(const OwnLockFile &) = delete;

    // Waits for the lock, or only tries when `wait` is false. The file is created when missing.
    bool take(bool wait);
    // After a failed take: another process of this user holds it.
    bool busy() const { return busy_; }
    // After a failed take: the file is not this user's own.
    bool refused() const { return refused_; }
    // After a failed take, unless busy: why, for the user (the folder's permissions, when refused).
    QString problem() const { return problem_; }
    QString path() const { return path_; }

private:
    bool fail(bool refused, int error);

    QString path_, problem_;
    int fd_ = -1;
    bool busy_ = false, refused_ = false;
};

} // namespace tivra
