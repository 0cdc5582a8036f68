/*
 * Opens and appends to files by name while refusing links, pipes, folders and files that other
 * users own or can change. Each open uses O_NOFOLLOW and O_NONBLOCK, then judges the descriptor it
 * got with fstat, so the file that is checked is the file that is used. A refusal comes with a
 * Portuguese message built by notOwnFile from lstat data. It names owner, group and mode bits and
 * gives the chmod and rm commands in shell-quoted form.
 */
#include "base/own_regular_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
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
    // A missing entry and a lookup error both count as no user.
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
    // The group must be the user's primary group and must carry the user's own name.
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found || user != found->gr_name)
        return false;
    // Any listed member other than the user makes the group shared; an empty member list passes.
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
    // The sticky bit shows in the others' execute place, 't' with execute and 'T' without: a 01777
    // folder reads "drwxrwxrwt".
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
    // A group-writable file owned by another user always counts; one of this user's counts only
    // when its group is not the private one.
    return (st.st_mode & S_IWGRP) && !(st.st_uid == ::geteuid() && privateGroup(st.st_gid));
}

bool trustworthy(const struct stat &st)
{
    // The owner must be this user or root; a root file also passes when nobody else can write it.
    return S_ISREG(st.st_mode) && (st.st_uid == ::geteuid() || st.st_uid == 0) && !writableByOthers(st);
}

QString folderPermissions(const QString &folder)
{
    struct stat st{};
    if (::lstat(native(folder).constData(), &st) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return QStringLiteral("%1, dono %2, grupo %3").arg(modeText(st.st_mode), userName(st.st_uid), groupName(st.st_gid));
}

QString shellWord(const QString &path)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./+-]+$"));
    if (plain.match(path).hasMatch())
        return path;
    // Each inner quote closes, escapes and reopens the quoting: a b's becomes 'a b'\''s'.
    return u'\'' + QString(path).replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

QString notOwnFile(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    // The file's own owner and permissions (a link as the link), when something is there.
    struct stat st{};
    // When nothing is at the path, the parenthesis is left out and the message still names the
    // folder.
    const QString found = ::lstat(native(path).constData(), &st) == 0
                              ? QStringLiteral(" (%1)").arg(folderPermissions(path))
                              : QString();
    return QStringLiteral("%1 não pertence ao usuário que abre o programa, não é um arquivo comum ou outros usuários "
                          "podem alterá-lo%2; ele não foi usado. A pasta %3 tem as permissões %4: tire dos outros "
                          "usuários a permissão de gravar nela e remova o arquivo (como administrador, se for de "
                          "outro usuário): chmod go-w %5; rm %6")
        .arg(path, found, folder, folderPermissions(folder), shellWord(folder), shellWord(path));
}

int openOwnFile(const QString &path, QString *why)
{
    // O_NONBLOCK: a pipe planted in the file's place must not hold the open.
    const int fd = ::open(native(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // ENOENT leaves `why` empty, so a caller can tell a missing file from a refused one.
        if (why)
            *why = error == ENOENT ? QString()
                   : error == ELOOP || error == EACCES ? notOwnFile(path)
                                                       : path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
        // Restored because building the message calls lstat and the user lookups, which may change
        // errno.
        errno = error;
        return -1;
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !trustworthy(st)) {
        ::close(fd);
        if (why)
            *why = notOwnFile(path);
        // EPERM marks a file that opened but failed the trust test.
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
    // Stricter than trustworthy: only this user's own file is accepted here, not root's.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return refuse(EPERM, true);
    }
    // Drops the group and others' bits through the descriptor, so 0644 becomes 0600.
    if (makePrivate && (st.st_mode & 077) != 0 && ::fchmod(fd, st.st_mode & 0700) != 0) {
        const int error = errno;
        ::close(fd);
        return refuse(error, false);
    }
    return fd;
}

QString notOwnInPlace(const QString &path)
{
    struct stat st{};
    if (::lstat(native(path).constData(), &st) != 0)
        return {};
    // Looks only at the file's type and owner, not at who else may write it.
    return S_ISREG(st.st_mode) && (st.st_uid == ::geteuid() || st.st_uid == 0) ? QString() : notOwnFile(path);
}

bool appendOwnFile(const QString &path, const QByteArray &bytes, QString *why)
{
    const int fd = openOwnFileCreating(path, O_WRONLY | O_APPEND, why);
    if (fd < 0)
        return false;
    QFile file;
    // One write, at the end even when another process wrote since.
    const bool written = file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)
                         && file.write(bytes) == bytes.size() && file.flush();
    // A QFile that failed to open never took the descriptor, so it is closed here.
    if (!file.isOpen())
        ::close(fd);
    if (!written && why)
        *why = path + QStringLiteral(": ") + file.errorString();
    return written;
}

} // namespace tivra
