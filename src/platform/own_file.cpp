#include "platform/own_file.h"

#include "platform/safe_folder.h"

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

} // namespace

QString userName(uid_t uid)
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd *found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

namespace {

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

bool writableByOthers(const struct stat &st)
{
    if (st.st_mode & S_IWOTH)
        return true;
    // The system's own files (an installation put in place by root) too: root can act as this
    // user anyway.
    if (st.st_uid == 0 && st.st_uid != ::geteuid())
        return st.st_mode & S_IWGRP;
    return (st.st_mode & S_IWGRP) && !(st.st_uid == ::geteuid() && privateGroup(st.st_gid));
}

bool trustworthy(const struct stat &st)
{
    return S_ISREG(st.st_mode) && (st.st_uid == ::geteuid() || st.st_uid == 0) && !writableByOthers(st);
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
                          "usuários a permissão de gravar nela e remova o arquivo (como administrador, se for de "
                          "outro usuário): chmod go-w %4; rm %5")
        .arg(path, folder, folderPermissions(folder), shellWord(folder), shellWord(path));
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

int openOwnFileCreating(const QString &path, int access, QString *why, bool makePrivate)
{
    const auto refuse = [&](int error, bool notOurs) {
        if (why)
            *why = notOurs ? notOwnFile(path) : path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
        errno = error;
        return -1;
    };
    // No O_TRUNC: a file that turns out not to be ours is left as it was.
    const int fd = ::open(native(path).constData(), access | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int error = errno;
        // A link, a pipe with no reader, a folder, another user's file.
        return refuse(error, error == ELOOP || error == ENXIO || error == EISDIR || error == EACCES || error == EPERM);
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return refuse(EPERM, true);
    }
    if (makePrivate && (st.st_mode & 077) != 0 && ::fchmod(fd, st.st_mode & 0700) != 0) {
        const int error = errno;
        ::close(fd);
        return refuse(error, false);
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
