#pragma once
#include <QString>

// Windows file names on a case-sensitive file system.
//
// The program names its files the Windows way: ".\Tivra.ini", "DADOS\X.TXT", "tivra.ini" and
// "TIVRA.INI" are one file. resolvePath() turns such a name into the path of the existing file,
// whatever the letter case of each folder and of the file itself; for a missing file it answers
// the path where it would be created (existing folders matched case-insensitively, the missing
// rest spelt as given). When two entries differ only in case, the exact spelling wins, then the
// first in name order.
//
// "\" and "/" both separate; "." and ".." are applied to the name as written, as Windows does.
// A drive letter ("C:\dados") stands for `folder`: an installation is one portable folder.
// A name starting with "/" or "\" is absolute.
namespace tivra {

QString resolvePath(const QString &folder, const QString &windowsName);
// Below the current folder.
QString resolvePath(const QString &windowsName);

} // namespace tivra
