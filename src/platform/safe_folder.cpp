/*
 * Checks that the program's folders and files cannot be changed by other users, and reports the
 * first fault as a Portuguese message with the command that mends it. Each path is walked from the
 * root with lstat, first as written and then as its links resolve. unsafeProgramFolder applies
 * this to the program and data folders. It then opens each named file through openOwnFile only as
 * a test and closes it at once.
 */
#include "platform/safe_folder.h"

#include "platform/own_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace tivra {

namespace {

// The chown command names the effective user running the program as the new owner.
QString ownerProblem(const QString &folder)
{
    return QStringLiteral("A pasta %1 pertence a outro usuário (%2), que pode trocar os arquivos do programa por "
                          "outros; o programa não usa arquivos dela. Para corrigir, o administrador do computador "
                          "executa: chown %3 %4")
        .arg(folder, folderPermissions(folder), userName(::geteuid()), shellWord(folder));
}

QString writableProblem(const QString &folder)
{
    return QStringLiteral("Outros usuários deste computador podem gravar na pasta %1 (%2) e trocar os arquivos do "
                          "programa por outros; o programa não usa arquivos dela. Para corrigir, execute: "
                          "chmod go-w %3")
        .arg(folder, folderPermissions(folder), shellWord(folder));
}

// Each folder from the root down to `absolute`, links not followed (a link itself must be this
// user's or root's, or its maker could point it elsewhere). A part that does not exist has
// nothing in it to trust.
QString chainProblem(const QString &absolute)
{
    // For /a/b the chain is /, /a, /a/b, built by extending the prefix one part at a time.
    QStringList chain{QStringLiteral("/")};
    QString prefix;
    for (const QString &part : absolute.split(u'/', Qt::SkipEmptyParts))
        chain << (prefix += u'/' + part);
    for (const QString &path : std::as_const(chain)) {
        struct stat st{};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            return {};
        if (st.st_uid != ::geteuid() && st.st_uid != 0)
            return ownerProblem(path);
        // Only folders are held to the write rule; a folder others can write is accepted when it
        // has the sticky bit, as in the usual /tmp mode 1777.
        if (S_ISDIR(st.st_mode) && writableByOthers(st) && !(st.st_mode & S_ISVTX))
            return writableProblem(path);
    }
    return {};
}

} // namespace

QString unsafeFolder(const QString &folder)
{
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (QString problem = chainProblem(absolute); !problem.isEmpty())
        return problem;
    const QString real = QFileInfo(absolute).canonicalFilePath();
    // An empty canonical path (nothing there) or one equal to the written path leaves no second
    // chain to check.
    return real.isEmpty() || real == absolute ? QString() : chainProblem(real);
}

QString unsafeProgramFolder(const QString &folder, const QStringList &dataFolders, const QStringList &files)
{
    if (QString problem = unsafeFolder(folder); !problem.isEmpty())
        return problem;
    for (const QString &data : dataFolders) {
        if (QString problem = unsafeFolder(data); !problem.isEmpty())
            return problem;
    }
    for (const QString &file : files) {
        QString why;
        const int fd = openOwnFile(file, &why);
        // A failed open that gives no reason is passed over; only a reason stops the check.
        if (fd >= 0)
            ::close(fd);
        else if (!why.isEmpty())
            return why;
    }
    return {};
}

} // namespace tivra
