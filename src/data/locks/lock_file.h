#pragma once
#include <QString>

// A file whose byte ranges serve as locks between processes. The locks belong to the open
// file (Linux open-file-description locks): two LockFile objects on one path contend even in
// one process, the way two stations do, and every lock goes when the file is closed or its
// process dies, so a crashed station never leaves a table locked.
namespace tivra {

class LockFile
{
public:
    explicit LockFile(QString path);
    ~LockFile();
    LockFile(const LockFile &) = delete;
    LockFile &operator=(const LockFile &) = delete;

    // Opens the file, creating it and its folder when missing; a file of this user's own that
    // only this user can open (see openOwnLockFile).
    bool open();
    void close();
    bool isOpen() const { return fd_ >= 0; }
    QString path() const { return path_; }
    QString errorText() const { return error_; }
    // After a failed open: the file in its place is not this user's own; errorText() says so,
    // naming the folder's permissions.
    bool refused() const { return refused_; }

    enum class Kind { Shared, Exclusive };
    // Takes the range without waiting; false when another holder's lock is in the way.
    // A length of 0 reaches past any end the file may ever have.
    bool tryLock(qint64 offset, qint64 length, Kind kind);
    void unlock(qint64 offset, qint64 length);

private:
    bool apply(short type, qint64 offset, qint64 length);

    QString path_;
    QString error_;
    int fd_ = -1;
    bool refused_ = false;
};

} // namespace tivra
