#pragma once
#include <QString>

// Unpacks a downloaded list or agenda (X<seq>.ZIP holding X<seq>.LST) into a folder: only that
// one entry is taken, and the zip component refuses archives whose names could reach outside
// the folder. The zip is deleted once unpacked. Answers the .LST path, empty on failure.
namespace tivra {

QString unpackList(const QString &zipPath, const QString &folder, QString *error = nullptr);

} // namespace tivra
