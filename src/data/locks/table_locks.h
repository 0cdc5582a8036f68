#pragma once
#include "data/locks/lock_file.h"

#include <QList>
#include <QSet>

#include <memory>

namespace tivra::db {
class Connection;
}

// The locks one work area holds on its table, kept in the table's lock file:
//   byte 0           open: shared by every shared open, exclusive for an exclusive open;
//   byte 1           appends: shared while a record is being appended;
//   byte 1 + recno   that record;
//   bytes 1 and on   the whole table, so a table lock waits for appends and record locks.
// On a database server the same locks are the server's named locks (server_locks.h), held for
// every station.
// GUI thread only.
namespace tivra {

class ServerLocks;

class TableLocks
{
public:
    explicit TableLocks(const QString &lockFilePath);
    // The locks of a table of the connection's database: in its lock file, or on its server.
    TableLocks(db::Connection &connection, const QString &table);
    ~TableLocks();

    bool lockRecord(qint64 recno); // keeps the area's other record locks
    bool lockTable();
    void releaseRecord(qint64 recno);
    bool holdAppend();
    void releaseAppend();
    // Releases the table and every record lock (not the open).
    void releaseAll();

    bool openShared();
    bool openExclusive();
    void releaseOpen();

    // False when the table's lock file cannot be used (one another user put in its place):
    // problem() then says why, for the user, instead of waiting on a lock that never comes free.
    bool usable();
    QString problem() const { return file_.errorText(); }

    bool holdsRecord(qint64 recno) const { return records_.contains(recno); }
    bool holdsTable() const { return table_; }
    bool holdsAny() const { return table_ || !records_.isEmpty(); }
    QList<qint64> records() const { return {records_.cbegin(), records_.cend()}; }
    QString path() const { return file_.path(); }

private:
    LockFile file_;
    std::unique_ptr<ServerLocks> server_;
    int serverOpens_ = 0; // shared opens held on the server
    bool serverOpenExclusive_ = false;
    QSet<qint64> records_;
    bool table_ = false;
};

// The lock file of a table of the database file: "<database>.locks/<table>.lck".
QString tableLockPath(const QString &databaseFile, const QString &table);
// The same for a connection: on a server, a name for its locks there (no file).
QString tableLockPath(const db::Connection &connection, const QString &table);

} // namespace tivra
