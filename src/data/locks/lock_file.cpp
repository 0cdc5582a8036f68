#include "data/locks/lock_file.h"

#include "platform/own_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tivra {

LockFile::LockFile(QString path) : path_(std::move(path)) {}

LockFile::~LockFile() { close(); }

bool LockFile::open()
{
    if (fd_ >= 0)
        return true;
    // A folder made for lock files is this user's alone: nobody else can put or take files there.
    const QString folder = QFileInfo(path_).absolutePath();
    if (!QFileInfo::exists(folder) && QDir().mkpath(QFileInfo(folder).absolutePath()))
        QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Private to this user: a file others could open would let any local user hold a table's
    // locks; the user's other processes, the stations that share the database, open it alike.
    fd_ = openOwnLockFile(path_, &refused_, &error_);
    return fd_ >= 0;
}

void LockFile::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool LockFile::apply(short type, qint64 offset, qint64 length)
{
    if (fd_ < 0 && !open())
        return false;
    struct flock range;
    std::memset(&range, 0, sizeof range);
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = offset;
    range.l_len = length;
    if (::fcntl(fd_, F_OFD_SETLK, &range) == 0)
        return true;
    error_ = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

bool LockFile::tryLock(qint64 offset, qint64 length, Kind kind)
{
    return apply(kind == Kind::Exclusive ? F_WRLCK : F_RDLCK, offset, length);
}

void LockFile::unlock(qint64 offset, qint64 length)
{
    if (fd_ >= 0)
        apply(F_UNLCK, offset, length);
}

} // namespace tivra
