#pragma once
#include <QList>
#include <QString>

#include <memory>

#include "data/db/server_settings.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tivra::db {

// Threading: a Connection and everything made from it belong to the GUI thread that opened it.
// SQLite is built serialized, but our transaction depth and error text are not guarded.

// Outcome of the last failed call, kept apart from SQLite's own errmsg so that a later
// successful call does not wipe the text a caller wants to report.
struct Error
{
    int code = 0; // SQLite result code, or the server's error number; 0 = none
    QString message;
    bool server = false; // the code is the server's
    bool isBusy() const; // the database is locked by another process
    bool isUnreachable() const; // the database server could not be reached or the link was lost
};

// ReadOnly: on a server, a transaction in which the server refuses every write; on the file a
// deferred one (a statement's own read-only flag is checked there).
enum class TxMode { Deferred, Immediate, Exclusive, ReadOnly };

class StatementCache;
class ServerLink;
class FitGuard;

// What SQLite's own counters say one statement did besides following an index: rows stepped
// through in a whole-table (or whole-index) scan, rows put into an index built for the run.
struct StatementScans
{
    QString sql;
    qint64 fullScanSteps = 0;
    qint64 autoIndexRows = 0;
};

// Keeps the counters of a statement about to be finalized for its connection's tally.
void keepScans(sqlite3_stmt *stmt);

// One open database file. Owns the sqlite3 handle; closes it on destruction.
class Connection
{
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Opens (creating when missing) and applies the program's settings: rollback journal,
    // synchronous=FULL, short busy time-out, xBase functions. ":memory:" gives a private database.
    bool open(const QString &path, int busyTimeoutMs = 300);
    // Connects to the installation's tables on a MariaDB server instead: the same statements
    // run there, translated where the dialects differ (server_dialect.h).
    bool open(const ServerSettings &settings);
    void close();
    bool isOpen() const { return db_ != nullptr || server_ != nullptr; }
    QString path() const { return path_; }
    sqlite3 *handle() const { return db_; } // null on a server
    bool isServer() const { return server_ != nullptr; }
    ServerLink *server() const { return server_.get(); }
    // On a server, a second session for statements from outside the program (report
    // templates): every transaction of it read-only, and none of this session's transaction or
    // named locks (record locks, write turns) within its reach. Opened at first use and kept;
    // null on the file, or when it cannot be opened (the error is then this connection's).
    Connection *readOnlySession();
    // Drops that session (its link was lost): the next use opens another.
    void dropReadOnlySession();
    // A number of this opening, never given again: what outlives the connection (a lock held for
    // a work area) finds it by its number, or learns it is gone.
    quint64 serial() const { return serial_; }
    static Connection *live(quint64 serial);

    // Runs every statement of the text in turn, without parameters; stops at the first failure.
    // For fixed DDL and statements typed by a user; the program's own statements bind values.
    bool execScript(const QString &sql);

    qint64 lastInsertRowId() const;
    int changes() const; // rows touched by the last INSERT/UPDATE/DELETE

    const Error &lastError() const { return error_; }
    void setError(int code, const QString &message);
    void setError(const Error &error) { error_ = error; }
    void setErrorFromHandle(int code);
    void clearError() { error_ = {}; }

    // Nesting transactions: the outermost level is BEGIN/COMMIT, inner levels are savepoints.
    // Prefer the Transaction guard; the data source's BeginTrans/CommitTrans use these directly.
    bool begin(TxMode mode = TxMode::Deferred);
    bool commit();
    bool rollback();
    int transactionDepth() const { return depth_; }

    // Whether the table (or view) exists in the main or temp schema; name without case.
    bool hasTable(const QString &name);

    // Statements that scanned a table or built an automatic index since the last reset, one
    // entry per SQL text, those finalized meanwhile included. Look-ups must never show here.
    QList<StatementScans> scans() const;
    void resetScans();

    // Statements the table cursors run over and over, kept for every cursor of the connection:
    // a cursor made for a window reads with statements earlier cursors prepared. Emptied when
    // the connection closes.
    StatementCache &statements();

    // The check of every row written to the file against its columns' widths; null on a server
    // (which checks them itself) or when closed.
    FitGuard *fitGuard() const { return fits_.get(); }
    // A statement refused because a value does not fit its field: the refusal becomes the error,
    // and the transaction cannot commit until it is rolled back past it. Until then every write
    // and every deeper level is refused with the first refusal, on the file as on a server.
    void refuseWrite(const QString &message);
    const QString &lastRefusal() const { return refusal_; }
    // A refused value the open transaction still holds.
    bool refusalHeld() const;
    // The database as the server names it (lower case), whatever the settings called the server;
    // the file's path on the file. What names a lock every station must agree on.
    const QString &databaseIdentity() const { return identity_; }

    // A write, savepoint or release while a refusal is held: refused with it (true).
    bool refusedWhileHeld();

private:
    bool serverTransaction(const QString &sql);

    std::unique_ptr<StatementCache> statements_;
    std::unique_ptr<ServerLink> server_;
    std::unique_ptr<Connection> reader_; // see readOnlySession()
    std::unique_ptr<FitGuard> fits_;
    QString refusal_;     // the first value refused for its width, for a commit it stops
    int refusedDepth_ = 0; // the transaction level it was written at; 0 when none is held
    QString identity_;
    sqlite3 *db_ = nullptr;
    QString path_;
    Error error_;
    int depth_ = 0;
    quint64 serial_ = 0;
};

} // namespace tivra::db
