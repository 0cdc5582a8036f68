#pragma once
#include <QString>

namespace tivra {

// The program folder's check at start (safe_folder.h) with the program's own names: its data
// folders, the settings file, the database and what SQLite and the start find beside it. Says
// why and answers false when the program must not start there.
bool programFolderIsSafe(const QString &folder);

} // namespace tivra
