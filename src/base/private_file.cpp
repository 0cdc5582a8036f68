/*
 * Saves bytes under a path through a sibling temporary file that only the owner can read or write.
 * The file is written, flushed and synced to disk, then renamed over the target, so the target is
 * either the old file or the complete new one. makeOwnerOnly removes every group and other
 * permission bit from an existing file.
 */
#include "base/private_file.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace tivra {

namespace {
constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// This includes the execute bits, so makeOwnerOnly also clears those for group and others.
constexpr auto kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                         | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
} // namespace

bool writePrivateFile(const QString &path, const QByteArray &bytes, QString &error)
{
    // The temporary file sits in the target's own folder, so the rename stays on one file system.
    const QFileInfo target(path);
    // QTemporaryFile creates its file exclusively with mode 0600, whatever the umask: nobody else
    // can open it between its creation and the rename.
    QTemporaryFile file(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                        + QStringLiteral(".XXXXXX"));
    if (!file.open()) {
        error = file.errorString();
        return false;
    }
    const QString temporary = file.fileName();
    // fsync runs before the rename, so the new name never points at data that is not yet on disk.
    // On any failure here, QTemporaryFile still removes its file, because auto-remove is on by
    // default.
    if (!file.setPermissions(kOwnerOnly) || file.write(bytes) != bytes.size() || !file.flush()
        || ::fsync(file.handle()) != 0) {
        // Qt's own error comes first; when Qt reports none, the failure came from fsync, whose
        // errno is reported.
        error = file.error() != QFileDevice::NoError ? file.errorString() : QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    file.close();
    // On POSIX, rename replaces an existing target in one step.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target.absoluteFilePath()).constData())
        != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    file.setAutoRemove(false); // its name is the target's now
    error.clear();
    return true;
}

bool makeOwnerOnly(const QString &path)
{
    const QFileDevice::Permissions now = QFile::permissions(path);
    // A file that is already owner-only is not changed and counts as success.
    if (!(now & kOthers))
        return true;
    return QFile::setPermissions(path, now & ~kOthers);
}

} // namespace tivra
