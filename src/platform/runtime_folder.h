#pragma once
#include <QString>

// Where a process keeps its lock files and local sockets: the user's own runtime folder
// (XDG_RUNTIME_DIR) when it is a real folder owned by this user that nobody else can enter,
// else `fallback` (the program folder), where a lock file is this user's own private file or is
// refused by name (own_file.h). Never a shared temporary folder, where another local user could
// create a file of the same predictable name first.
namespace tivra {

QString privateRuntimeFolder(const QString &fallback);

} // namespace tivra
