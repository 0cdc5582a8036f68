#include "platform/own_file.h"

#include "platform/safe_folder.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tivra {

namespace {
QByteArray native(const QString &path) { return QFile::encodeName(path); }
} // namespace

OwnLockFile::OwnLockFile(QString path) : path_(std::move(path)) {}

OwnLockFile::~OwnLockFile()
{
    // Closing releases the lock. The file stays: removing it would let a process that has it
    // open and one that creates it anew both hold "the" lock.
    if (fd_ >= 0)
        ::close(fd_);
}

namespace {
QString lockFileProblem(const QString &path, bool refused, int error)
{
    return refused ? notOwnFile(path)
                   : QStringLiteral("Não foi possível criar o arquivo de trava %1: %2.")
                         .arg(path, QString::fromLocal8Bit(std::strerror(error)));
}
} // namespace

int openOwnLockFile(const QString &path, bool *refused, QString *problem)
{
    const auto fail = [&](bool notOurs, int error, const QString &why = {}) {
        if (refused)
            *refused = notOurs;
        if (problem)
            *problem = why.isEmpty() ? lockFileProblem(path, notOurs, error) : why;
        errno = error;
        return -1;
    };
    if (refused)
        *refused = false;
    // In a folder others can change, they could remove the file (or the folder) under a holder,
    // and the next process would take "the" lock a second time.
    if (const QString unsafe = unsafeFolder(QFileInfo(path).absolutePath()); !unsafe.isEmpty())
        return fail(true, EPERM, QStringLiteral("A trava %1 não foi usada. %2").arg(path, unsafe));
    const QByteArray file = native(path);
    const int fd = ::open(file.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    struct stat st{};
    if (fd < 0) {
        // A link, or another user's file (or folder) the system keeps this user from opening.
        const int error = errno;
        return fail(error == ELOOP
                        || ((error == EACCES || error == EPERM) && ::lstat(file.constData(), &st) == 0
                            && st.st_uid != ::geteuid()),
                    error);
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return fail(true, EPERM);
    }
    // This user's, but others could open it: made private in place. Made anew instead, a holder
    // of the old file and a holder of the new one would both hold "the" lock.
    if ((st.st_mode & 077) != 0 && ::fchmod(fd, 0600) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(false, error);
    }
    return fd;
}

bool OwnLockFile::fail(bool refused, int error)
{
    refused_ = refused;
    problem_ = lockFileProblem(path_, refused, error);
    errno = error;
    return false;
}

bool OwnLockFile::take(bool wait)
{
    busy_ = refused_ = false;
    problem_.clear();
    if (fd_ < 0)
        fd_ = openOwnLockFile(path_, &refused_, &problem_);
    if (fd_ < 0)
        return false;
    int result;
    do
        result = ::flock(fd_, LOCK_EX | (wait ? 0 : LOCK_NB));
    while (result != 0 && errno == EINTR);
    if (result == 0)
        return true;
    busy_ = errno == EWOULDBLOCK;
    if (!busy_)
        return fail(false, errno);
    return false;
}

} // namespace tivra
