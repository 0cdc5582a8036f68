#pragma once
#include <QString>

// A copy of a database file as it stood at one moment, for sending it away while the program and
// other stations go on using it. A file copy of a live database can catch a write half done; this
// copy is made page by page by SQLite inside one read transaction of a connection of its own,
// so every write of another process is either wholly in it or not at all (writers wait for it
// to end, up to their busy time-out).
namespace tivra::db {

// Writes the copy to `target` (replaced when present; never left half written). False with the
// reason in `error` when the source cannot be read or the copy cannot be written.
bool snapshotDatabase(const QString &source, const QString &target, QString &error, int busyTimeoutMs = 20000);

} // namespace tivra::db
