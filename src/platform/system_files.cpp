#include "platform/system_files.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

namespace tivra::sys {

bool MAKEDIR(const QString &folder) { return !folder.isEmpty() && QDir().mkdir(folder); }

bool REMOVEDIRECTORY(const QString &folder) { return !folder.isEmpty() && QDir().rmdir(folder); }

bool SETCURRENTDIRECTORY(const QString &folder) { return QDir::setCurrent(folder); }

bool MOVEFILE(const QString &from, const QString &to)
{
    if (from.isEmpty() || to.isEmpty() || !QFileInfo::exists(from))
        return false;
    // renameat2 with RENAME_NOREPLACE refuses an existing target in the same step.
    const QByteArray a = QFile::encodeName(from), b = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS)
        return false;
    // Another file system (or no support): copy, then remove the original.
    return !QFileInfo::exists(to) && QFile::copy(from, to) && QFile::remove(from);
}

QString FINDEXECUTABLE(const QString &document)
{
    if (!QFileInfo::exists(document))
        return {};
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
}

} // namespace tivra::sys
