#pragma once
#include <QString>

// Folder and file primitives the scripts call by name.
namespace tivra::sys {

bool MAKEDIR(const QString &folder);
// Only an empty folder goes.
bool REMOVEDIRECTORY(const QString &folder);
bool SETCURRENTDIRECTORY(const QString &folder);
// Moves or renames; never replaces an existing file.
bool MOVEFILE(const QString &from, const QString &to);
// The program that opens documents of the desktop ("xdg-open"), empty when there is none.
QString FINDEXECUTABLE(const QString &document);

} // namespace tivra::sys
