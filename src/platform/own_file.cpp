#include "platform/own_file.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace tivra {

namespace {

QByteArray native(const QString &path) { return QFile::encodeName(path); }

// The user this process runs as: name and primary group.
bool currentUser(QByteArray &name, gid_t &group)
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd *found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return false;
    name = found->pw_name;
    group = found->pw_gid;
    return true;
}

// The user's private group: the primary group of the user's own name, with no other member.
bool privateGroup(gid_t gid)
{
    QByteArray user;
    gid_t primary = 0;
    if (!currentUser(user, primary) || gid != primary)
        return false;
    std::vector<char> buffer(65536);
    group entry{};
    group *found = nullptr;
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found || user != found->gr_name)
        return false;
    for (char **member = found->gr_mem; member && *member; ++member)
        if (user != *member)
            return false;
    return true;
}

QString modeText(mode_t mode)
{
    QString text = S_ISDIR(mode) ? QStringLiteral("d") : S_ISLNK(mode) ? QStringLiteral("l") : QStringLiteral("-");
    const char *letters = "rwxrwxrwx";
    for (int bit = 0; bit < 9; ++bit)
        text += (mode & (0400 >> bit)) ? QLatin1Char(letters[bit]) : QLatin1Char('-');
    if (mode & S_ISVTX)
        text[9] = (mode & S_IXOTH) ? QLatin1Char('t') : QLatin1Char('T');
    return text;
}

QString userName(uid_t uid)
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd *found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

QString groupName(gid_t gid)
{
    std::vector<char> buffer(65536);
    group entry{};
    group *found = nullptr;
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->gr_name);
    return QString::number(gid);
}

} // namespace

bool trustworthy(const struct stat &st)
{
    if (!S_ISREG(st.st_mode) || (st.st_mode & S_IWOTH))
        return false;
    // The system's own files (an installation put in place by root) too: root can act as this
    // user anyway.
    if (st.st_uid == 0 && st.st_uid != ::geteuid())
        return !(st.st_mode & S_IWGRP);
    return st.st_uid == ::geteuid() && (!(st.st_mode & S_IWGRP) || privateGroup(st.st_gid));
}

QString folderPermissions(const QString &folder)
{
    struct stat st{};
    if (::lstat(native(folder).constData(), &st) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return QStringLiteral("%1, dono %2, grupo %3").arg(modeText(st.st_mode), userName(st.st_uid), groupName(st.st_gid));
}

QString notOwnFile(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    return QStringLiteral("%1 não pertence ao usuário que abre o programa, não é um arquivo comum ou outros usuários "
                          "podem alterá-lo; ele não foi usado. A pasta %2 tem as permissões %3: tire dos outros "
                          "usuários a permissão de gravar nela e remova o arquivo.")
        .arg(path, folder, folderPermissions(folder));
}

int openOwnFile(const QString &path, QString *why)
{
    // O_NONBLOCK: a pipe planted in the file's place must not hold the open.
    const int fd = ::open(native(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (why)
            *why = error == ENOENT ? QString()
                   : error == ELOOP || error == EACCES ? notOwnFile(path)
                                                       : path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
        errno = error;
        return -1;
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !trustworthy(st)) {
        ::close(fd);
        if (why)
            *why = notOwnFile(path);
        errno = EPERM;
        return -1;
    }
    return fd;
}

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
    const auto fail = [&](bool notOurs, int error) {
        if (refused)
            *refused = notOurs;
        if (problem)
            *problem = lockFileProblem(path, notOurs, error);
        errno = error;
        return -1;
    };
    if (refused)
        *refused = false;
    const QByteArray file = native(path);
    for (int attempt = 0; attempt < 2; ++attempt) {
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
        if ((st.st_mode & 077) == 0)
            return fd;
        // This user's, but others could open it and hold the lock: made anew, private.
        ::close(fd);
        ::unlink(file.constData());
    }
    return fail(true, EPERM);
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
