/*
 * Implements the unpacker's file steps on POSIX calls that look at a path itself rather than at a
 * link's target. Regular files are opened through openRegular, which rejects links and anything
 * that is not a regular file. Copies go into newly created files only. Fd closes every descriptor
 * it is given on each return path. Failures report their reason through errno and lastError.
 */
#include "unpacker/no_follow.h"

#include <QCryptographicHash>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tivra::kavrop::nofollow {

namespace {

QByteArray native(const QString &path) { return QFile::encodeName(path); }

QString lastError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Closes a descriptor when it leaves scope.
class Fd
{
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }

private:
    int fd_;
};

int openRegular(const QString &path, struct stat &st)
{
    // O_NOFOLLOW makes the open fail on a link. O_NONBLOCK keeps the open from waiting on a FIFO
    // before fstat rejects it.
    const int fd = ::open(native(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        // Set so that lastError reports why a file that did open was refused.
        errno = EINVAL;
        return -1;
    }
    return fd;
}

} // namespace

bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        // A short write advances the pointer and writes the remainder on the next pass; an
        // interrupted one is simply retried.
        const ssize_t done = ::write(fd, data, size_t(size));
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += done;
        size -= done;
    }
    return true;
}

Kind kindOf(const QString &path)
{
    struct stat st{};
    // lstat describes the link itself, so a link is reported as Link even when its target is
    // missing.
    if (::lstat(native(path).constData(), &st) != 0)
        return Kind::Missing;
    if (S_ISLNK(st.st_mode))
        return Kind::Link;
    if (S_ISREG(st.st_mode))
        return Kind::File;
    return S_ISDIR(st.st_mode) ? Kind::Folder : Kind::Other;
}

bool ownedByMe(const QString &path)
{
    struct stat st{};
    return ::lstat(native(path).constData(), &st) == 0 && !S_ISLNK(st.st_mode) && st.st_uid == ::geteuid();
}

bool removeTree(const QString &path)
{
    // remove_all looks at each entry without following it: a link goes, its target stays.
    std::error_code error;
    std::filesystem::remove_all(std::filesystem::path(native(path).toStdString()), error);
    // The path is checked once more, so success means that nothing is left at it.
    return !error && kindOf(path) == Kind::Missing;
}

bool makePrivateFolder(const QString &path, QString &why)
{
    // mkdir fails with EEXIST when anything at all, a link included, already has the name.
    if (::mkdir(native(path).constData(), 0700) != 0) {
        why = lastError();
        return false;
    }
    return true;
}

QByteArray hashOf(const QString &path)
{
    struct stat st{};
    const Fd fd(openRegular(path, st));
    if (!fd.ok())
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        // An interrupted read is retried. Any other read error gives an empty hash, just as an
        // unreadable file does.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return {};
        if (got == 0)
            break;
        hash.addData(QByteArrayView(buffer, got));
    }
    return hash.result().toHex();
}

bool copyFile(const QString &from, const QString &to, QString &why, int mode)
{
    struct stat st{};
    const Fd in(openRegular(from, st));
    if (!in.ok()) {
        why = lastError();
        return false;
    }
    // Without an explicit mode, the source's permission bits are used (st_mode & 07777).
    return copyFile(in.get(), to, why, mode >= 0 ? mode : int(st.st_mode & 07777));
}

bool copyFile(int from, const QString &to, QString &why, int mode)
{
    // O_EXCL with O_NOFOLLOW fails when anything exists at the target. The file is created as 0600
    // and gets its final mode only after all the data has been written.
    const Fd out(::open(native(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out.ok()) {
        why = lastError();
        return false;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || (got > 0 && !writeAll(out.get(), buffer, got))) {
            why = lastError();
            return false;
        }
        if (got == 0)
            break;
    }
    // The file is flushed only after the mode is set, so success means both data and mode have
    // been synced.
    if (::fchmod(out.get(), mode_t(mode)) != 0 || ::fsync(out.get()) != 0) {
        why = lastError();
        return false;
    }
    return true;
}

bool syncPath(const QString &path)
{
    // A folder can be opened read-only, so the same call syncs a folder's entries or a file's
    // contents.
    const Fd fd(::open(native(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    return fd.ok() && ::fsync(fd.get()) == 0;
}

int modeOf(const QString &path)
{
    struct stat st{};
    // lstat makes a link give -1 rather than its target's mode.
    if (::lstat(native(path).constData(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)))
        return -1;
    return int(st.st_mode & 07777);
}

} // namespace tivra::kavrop::nofollow
