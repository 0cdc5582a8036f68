/*
 * Sorts storage into the DriveType numbers scripts expect, using the file-system name and the
 * mount point that QStorageInfo reports for a path.
 */
#include "platform/system_drives.h"

#include <QFileInfo>
#include <QStorageInfo>

namespace tivra::sys {

int driveTypeOf(const QByteArray &fileSystem, const QString &mountPoint)
{
    const QByteArray fs = fileSystem.toLower();
    if (fs.isEmpty())
        return Unknown;
    // Network and media types are tested before the mount point, so an nfs share under /media
    // still counts as Network, not Removable.
    if (fs.startsWith("nfs") || fs == "cifs" || fs == "smb3" || fs == "smbfs" || fs.startsWith("fuse.sshfs")
        || fs == "9p")
        return Network;
    if (fs == "iso9660" || fs == "udf")
        return CdRom;
    if (fs == "tmpfs" || fs == "ramfs")
        return RamDisk;
    if (mountPoint.startsWith(QLatin1String("/media/")) || mountPoint.startsWith(QLatin1String("/run/media/")))
        return Removable;
    return Fixed;
}

int EGETDRIVETYPE(const QString &path)
{
    // An empty or missing path gives NoDrive; an existing one that Qt cannot resolve gives
    // Unknown.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return NoDrive;
    const QStorageInfo storage(path);
    if (!storage.isValid())
        return Unknown;
    return driveTypeOf(storage.fileSystemType(), storage.rootPath());
}

bool ISDISKAVAILABLE(const QString &path)
{
    const QStorageInfo storage(path);
    return storage.isValid() && storage.isReady() && storage.bytesAvailable() >= 0;
}

} // namespace tivra::sys
