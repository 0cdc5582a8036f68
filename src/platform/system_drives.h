#pragma once
#include <QString>

// Kinds of storage, numbered as the programs that share our scripts expect them. A "drive"
// is a folder: "C:\" stands for the program folder's file system, as in every path the program names.
namespace tivra::sys {

enum DriveType { Unknown = 0, NoDrive = 1, Removable = 2, Fixed = 3, Network = 4, CdRom = 5, RamDisk = 6 };

// The type of the file system holding `path`; NoDrive when it does not exist.
int EGETDRIVETYPE(const QString &path);
// The type a file-system name stands for (ext4, nfs, tmpfs, iso9660, ...), given where it is
// mounted (removable media are mounted below /media or /run/media).
int driveTypeOf(const QByteArray &fileSystem, const QString &mountPoint);
bool ISDISKAVAILABLE(const QString &path);

} // namespace tivra::sys
