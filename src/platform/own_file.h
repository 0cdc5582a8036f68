#pragma once
#include "base/own_regular_file.h"

#include <QString>

// The files the program locks must be this user's own: in a program folder other local users can
// write, they could otherwise hold a lock that keeps the program from starting, or take one apart.
namespace tivra {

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
