#include "data/db/connection.h"

#include "data/db/database_file.h"
#include "data/db/fit_guard.h"
#include "data/db/server_fit.h"
#include "data/db/server_link.h"
#include "data/db/statement.h"
#include "data/db/statement_cache.h"
#include "data/db/xbase_functions.h"

#include <QHash>
#include <QMutex>

#include <utility>

#include <sqlite3.h>

namespace tivra::db {

namespace {

// Counters of finalized statements by connection handle: statements may outlive the Connection
// object (the handle lingers until they are finalized), so they never reach back into it.
struct ScanCounts
{
    qint64 fullScanSteps = 0;
    qint64 autoIndexRows = 0;
};
using ScanTally = QHash<QString, ScanCounts>;

QMutex &tallyMutex()
{
    static QMutex m;
    return m;
}

QHash<sqlite3 *, ScanTally> &tallies()
{
    static QHash<sqlite3 *, ScanTally> t;
    return t;
}

ScanCounts countersOf(sqlite3_stmt *stmt, bool reset)
{
    return {sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_FULLSCAN_STEP, reset ? 1 : 0),
            sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_AUTOINDEX, reset ? 1 : 0)};
}

void add(ScanTally &tally, sqlite3_stmt *stmt, const ScanCounts &c)
{
    if (c.fullScanSteps == 0 && c.autoIndexRows == 0)
        return;
    ScanCounts &sum = tally[QString::fromUtf8(sqlite3_sql(stmt))];
    sum.fullScanSteps += c.fullScanSteps;
    sum.autoIndexRows += c.autoIndexRows;
}

// Open connections by serial.
QHash<quint64, Connection *> &openConnections()
{
    static QHash<quint64, Connection *> open;
    return open;
}

quint64 nextSerial()
{
    static quint64 last = 0;
    return ++last;
}

} // namespace

Connection *Connection::live(quint64 serial)
{
    QMutexLocker lock(&tallyMutex());
    return openConnections().value(serial, nullptr);
}

void keepScans(sqlite3_stmt *stmt)
{
    if (!stmt)
        return;
    const ScanCounts c = countersOf(stmt, true);
    if (c.fullScanSteps == 0 && c.autoIndexRows == 0)
        return;
    QMutexLocker lock(&tallyMutex());
    const auto it = tallies().find(sqlite3_db_handle(stmt));
    if (it != tallies().end())
        add(*it, stmt, c);
}

QList<StatementScans> Connection::scans() const
{
    QList<StatementScans> out;
    if (!db_)
        return out;
    ScanTally tally;
    {
        QMutexLocker lock(&tallyMutex());
        tally = tallies().value(db_);
    }
    for (sqlite3_stmt *st = sqlite3_next_stmt(db_, nullptr); st; st = sqlite3_next_stmt(db_, st))
        add(tally, st, countersOf(st, false));
    for (auto it = tally.cbegin(); it != tally.cend(); ++it)
        out << StatementScans{it.key(), it->fullScanSteps, it->autoIndexRows};
    return out;
}

void Connection::resetScans()
{
    if (!db_)
        return;
    {
        QMutexLocker lock(&tallyMutex());
        tallies()[db_].clear();
    }
    for (sqlite3_stmt *st = sqlite3_next_stmt(db_, nullptr); st; st = sqlite3_next_stmt(db_, st))
        countersOf(st, true);
}

bool Error::isBusy() const
{
    if (server)
        return server::isBusy(code);
    return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
}

bool Error::isUnreachable() const
{
    return server && server::isUnreachable(code);
}

Connection::Connection() = default;

Connection::~Connection()
{
    close();
}

StatementCache &Connection::statements()
{
    if (!statements_)
        statements_ = std::make_unique<StatementCache>(64);
    return *statements_;
}

bool Connection::open(const QString &path, int busyTimeoutMs)
{
    // Nobody reads SQLite's memory statistics, and keeping them takes a global lock on every
    // allocation. Only possible before SQLite starts, hence at the first opening.
    static const bool noMemoryStatistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    Q_UNUSED(noMemoryStatistics);
    close();
    clearError();
    if (const QString problem = prepareDatabaseFile(path); !problem.isEmpty()) {
        setError(SQLITE_CANTOPEN, problem);
        return false;
    }
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        setError(rc, db_ ? QString::fromUtf8(sqlite3_errmsg(db_))
                         : QString::fromUtf8(sqlite3_errstr(rc)));
        close();
        return false;
    }
    path_ = path;
    identity_ = path;
    {
        QMutexLocker lock(&tallyMutex());
        tallies().insert(db_, {});
        serial_ = nextSerial();
        openConnections().insert(serial_, this);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, busyTimeoutMs);
    fits_ = std::make_unique<FitGuard>(db_);
    // Rollback journal (WAL needs shared memory on one host) and full syncs: a cut in power
    // must not lose a saved request.
    if (!registerXBaseFunctions(db_))
        setErrorFromHandle(SQLITE_ERROR);
    if (error_.code != 0
        || !execScript(QStringLiteral("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;"))) {
        const Error kept = error_;
        close();
        error_ = kept;
        return false;
    }
    clearError();
    return true;
}

bool Connection::open(const ServerSettings &settings)
{
    close();
    clearError();
    auto link = std::make_unique<ServerLink>();
    if (!link->connect(settings, error_))
        return false;
    // The program names a table in any letter case, as SQLite allows: the server must too.
    {
        server_ = std::move(link);
        Statement st(*this, QStringLiteral("SELECT @@lower_case_table_names"));
        const bool anyCase = st.ok() && st.step() == Statement::Step::Row && st.value(0).toInt() != 0;
        link = std::move(server_);
        if (!anyCase) {
            if (error_.code == 0)
                setError(-1, QStringLiteral("O servidor de banco de dados %1 distingue maiúsculas de minúsculas nos "
                                            "nomes das tabelas: configure-o com lower_case_table_names=1.")
                                 .arg(settings.where()));
            return false;
        }
    }
    for (const QString &routine : server::routines()) {
        if (!link->run(routine, error_))
            return false;
    }
    server_ = std::move(link);
    path_ = settings.where();
    {
        // Stations name one server differently ("CASA2", "casa2", localhost or its address):
        // what they share is named as the server names the database.
        Statement st(*this, QStringLiteral("SELECT LOWER(DATABASE())"));
        if (!st.ok() || st.step() != Statement::Step::Row) {
            const Error kept = error_;
            close();
            error_ = kept;
            return false;
        }
        const QString database = st.value(0).toString();
        identity_ = QStringLiteral("server:") + (database.isEmpty() ? settings.where().toLower() : database);
    }
    QMutexLocker lock(&tallyMutex());
    serial_ = nextSerial();
    openConnections().insert(serial_, this);
    return true;
}

void Connection::close()
{
    if (statements_)
        statements_->clear(); // finalized before the handle goes
    if (serial_ != 0) {
        QMutexLocker lock(&tallyMutex());
        openConnections().remove(std::exchange(serial_, 0));
    }
    reader_.reset();
    server_.reset();
    fits_.reset();
    refusal_.clear();
    refusedDepth_ = 0;
    identity_.clear();
    if (db_) {
        {
            QMutexLocker lock(&tallyMutex());
            tallies().remove(db_);
        }
        // Statements are owned by RAII objects; a statement still alive here is a bug, but
        // sqlite3_close_v2 keeps the handle until it is finalized instead of failing.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    depth_ = 0;
}

Connection *Connection::readOnlySession()
{
    if (!server_)
        return nullptr;
    if (reader_)
        return reader_.get();
    auto reader = std::make_unique<Connection>();
    if (!reader->open(server_->settings())) {
        setError(reader->lastError());
        return nullptr;
    }
    // Every later transaction of the session, a single statement's own included, is refused
    // any write by the server.
    if (!reader->server()->run(QStringLiteral("SET SESSION TRANSACTION READ ONLY"), error_))
        return nullptr;
    reader_ = std::move(reader);
    return reader_.get();
}

void Connection::dropReadOnlySession()
{
    reader_.reset();
}

bool Connection::execScript(const QString &sql)
{
    if (server_) {
        for (const QString &statement : server::splitScript(sql)) {
            if (!server_->run(statement, error_)) {
                if (server::isFitError(error_.code))
                    refuseWrite(error_.message);
                return false;
            }
        }
        return true;
    }
    if (!db_) {
        setError(SQLITE_MISUSE, QStringLiteral("Banco de dados não está aberto"));
        return false;
    }
    const QByteArray utf8 = sql.toUtf8();
    const char *tail = utf8.constData();
    while (tail && *tail) {
        sqlite3_stmt *stmt = nullptr;
        const char *next = nullptr;
        int rc = sqlite3_prepare_v2(db_, tail, -1, &stmt, &next);
        if (rc != SQLITE_OK) {
            setErrorFromHandle(rc);
            return false;
        }
        tail = next;
        if (!stmt) // blanks or a comment
            continue;
        const bool writes = !sqlite3_stmt_readonly(stmt);
        if (writes && refusedWhileHeld()) {
            sqlite3_finalize(stmt);
            return false;
        }
        if (writes)
            fits_->beforeWrite();
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        QString refused;
        if (writes && fits_->takeRefusal(refused)) {
            refuseWrite(refused);
            keepScans(stmt);
            sqlite3_finalize(stmt);
            return false;
        }
        if (writes && FitGuard::changesSchema(sqlite3_sql(stmt)))
            fits_->schemaChanged();
        if (rc == SQLITE_CONSTRAINT_COMMITHOOK && !refusal_.isEmpty()) {
            // A commit of a transaction holding a refused value: rolled back instead.
            setError(rc, refusal_);
            keepScans(stmt);
            sqlite3_finalize(stmt);
            return false;
        }
        if (rc != SQLITE_DONE) {
            setErrorFromHandle(rc);
            keepScans(stmt);
            sqlite3_finalize(stmt);
            return false;
        }
        keepScans(stmt);
        sqlite3_finalize(stmt);
    }
    return true;
}

qint64 Connection::lastInsertRowId() const
{
    if (server_)
        return server_->insertId;
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

int Connection::changes() const
{
    if (server_)
        return int(server_->affectedRows);
    return db_ ? sqlite3_changes(db_) : 0;
}

void Connection::refuseWrite(const QString &message)
{
    // The first refusal of a transaction is the one that counts: a later one, deeper or not,
    // and its rollback never free the transaction of the first.
    if (!refusalHeld()) {
        refusal_ = message;
        refusedDepth_ = depth_;
    }
    setError(SQLITE_CONSTRAINT, message);
}

bool Connection::refusalHeld() const
{
    if (refusedDepth_ <= 0 || depth_ <= 0)
        return false;
    if (server_)
        return server_->refusalHeld();
    return db_ && !sqlite3_get_autocommit(db_) && fits_ && !fits_->blocking().isEmpty();
}

bool Connection::refusedWhileHeld()
{
    if (!refusalHeld())
        return false;
    setError(SQLITE_CONSTRAINT, refusal_);
    return true;
}

void Connection::setError(int code, const QString &message)
{
    error_.code = code;
    error_.message = message;
    error_.server = false;
}

void Connection::setErrorFromHandle(int code)
{
    setError(code, db_ ? QString::fromUtf8(sqlite3_errmsg(db_))
                       : QString::fromUtf8(sqlite3_errstr(code)));
}

static QString savepointName(int depth)
{
    return QStringLiteral("tivra_sp%1").arg(depth);
}

// A server transaction: rows are locked as statements touch them, whatever the mode.
bool Connection::serverTransaction(const QString &sql)
{
    if (server_->run(sql, error_))
        return true;
    if (error_.isUnreachable())
        depth_ = 0; // the server dropped the transaction with the link
    return false;
}

bool Connection::begin(TxMode mode)
{
    if (depth_ > 0 && refusedWhileHeld())
        return false; // as a server refuses a savepoint after a refused value
    if (server_) {
        const QString start = mode == TxMode::ReadOnly ? QStringLiteral("START TRANSACTION READ ONLY")
                                                       : QStringLiteral("START TRANSACTION");
        if (!serverTransaction(depth_ == 0 ? start : QStringLiteral("SAVEPOINT ") + savepointName(depth_)))
            return false;
        ++depth_;
        return true;
    }
    if (db_ && depth_ > 0 && sqlite3_get_autocommit(db_)) {
        // A statement (COMMIT typed in the console, a failed COMMIT) ended our transaction.
        depth_ = 0;
        refusedDepth_ = 0;
    }
    QString sql;
    if (depth_ == 0) {
        sql = mode == TxMode::Immediate   ? QStringLiteral("BEGIN IMMEDIATE")
              : mode == TxMode::Exclusive ? QStringLiteral("BEGIN EXCLUSIVE")
                                          : QStringLiteral("BEGIN");
    } else {
        sql = QStringLiteral("SAVEPOINT ") + savepointName(depth_);
    }
    if (!execScript(sql))
        return false;
    ++depth_;
    return true;
}

bool Connection::commit()
{
    if (depth_ <= 0) {
        setError(SQLITE_MISUSE, QStringLiteral("Nenhuma transação aberta"));
        return false;
    }
    const bool outer = depth_ == 1;
    if (!outer && refusedWhileHeld())
        return false; // a level inside a refused value's transaction is never released into it
    if (server_) {
        if (!serverTransaction(outer ? QStringLiteral("COMMIT")
                                     : QStringLiteral("RELEASE SAVEPOINT ") + savepointName(depth_ - 1)))
            return false;
        --depth_;
        return true;
    }
    const QString sql = outer ? QStringLiteral("COMMIT")
                              : QStringLiteral("RELEASE ") + savepointName(depth_ - 1);
    if (!execScript(sql)) {
        // A busy COMMIT leaves the transaction open: the caller may retry or roll back.
        return false;
    }
    --depth_;
    if (depth_ == 0)
        refusedDepth_ = 0;
    return true;
}

bool Connection::rollback()
{
    if (depth_ <= 0 && error_.isUnreachable())
        return false; // the server dropped it with the link; its message stays the one to tell
    if (depth_ <= 0) {
        setError(SQLITE_MISUSE, QStringLiteral("Nenhuma transação aberta"));
        return false;
    }
    bool ok;
    if (server_) {
        const QString name = savepointName(depth_ - 1);
        if (depth_ == 1) {
            ok = serverTransaction(QStringLiteral("ROLLBACK"));
        } else {
            ok = serverTransaction(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
            if (ok && server_->refusalHeld() && refusedDepth_ >= depth_) {
                server_->forgetRefusal(); // the refused row went with the savepoint
                refusedDepth_ = 0;
            }
            ok = ok && serverTransaction(QStringLiteral("RELEASE SAVEPOINT ") + name);
        }
        depth_ = std::max(0, depth_ - 1);
        if (depth_ == 0 || refusedDepth_ > depth_)
            refusedDepth_ = 0;
        return ok;
    }
    if (depth_ == 1) {
        ok = sqlite3_get_autocommit(db_) || execScript(QStringLiteral("ROLLBACK"));
    } else {
        const QString name = savepointName(depth_ - 1);
        ok = execScript(QStringLiteral("ROLLBACK TO ") + name + QStringLiteral("; RELEASE ")
                        + name);
        if (ok && fits_ && !fits_->blocking().isEmpty() && refusedDepth_ >= depth_) {
            fits_->rolledBack(); // the refused row went with the savepoint
            refusedDepth_ = 0;
        }
    }
    --depth_;
    if (depth_ == 0)
        refusedDepth_ = 0;
    return ok;
}

bool Connection::hasTable(const QString &name)
{
    if (server_) {
        Statement st(*this, QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = DATABASE() "
                                           "AND table_name = LOWER(?1)"));
        return st.ok() && st.bind(1, name) && st.step() == Statement::Step::Row;
    }
    Statement st(*this, QStringLiteral(
                            "SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND "
                            "name = ?1 COLLATE NOCASE UNION ALL SELECT 1 FROM sqlite_temp_master "
                            "WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE"));
    return st.ok() && st.bind(1, name) && st.step() == Statement::Step::Row;
}

} // namespace tivra::db
