#pragma once
#include <QString>

namespace tivra::db {

// Readies a database file before SQLite opens it by name: the file, and the journal and WAL
// files SQLite would find beside it, must be this user's own regular files (a link, a pipe, or
// another user's journal to be played back are refused). A new file is made readable by its user
// alone, and an existing one of this user's is tightened so: it holds the installation's
// purchases, prices and accounts. Empty when ready, else why (Portuguese). Paths that name no
// file (":memory:", "file:" addresses) are left to SQLite.
QString prepareDatabaseFile(const QString &path);

} // namespace tivra::db
