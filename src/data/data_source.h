#pragma once
#include "data/data_error.h"
#include "data/db/connection.h"
#include "data/sql/sql_result.h"
#include "data/work_area.h"

#include <QDateTime>
#include <QStringList>
#include <QVariantList>

#include <memory>

// The data source every piece of the program runs its SQL through.
//
// THREADING: GUI thread only. The main window creates one, `DS`, and connects it to the
// program's database file; it owns the process's only SQLite connection. A window that "owns"
// a data source makes one with TBQSADSDataSource(DS): a handle that shares the connection, the
// work areas and the transaction, with its own process name and error settings.
//
// Statements: the program's own are SQLite SQL with "?" (or "?N") markers and values passed in
// `params`, bound by SQLite. Execute, ExecuteQuery, Run and the Query* calls first pass the
// text through the dialect rewriter (IF, TOP, double-quoted texts, ...), so texts written for the
// other servers run too; RunDirect runs its text as written. Failures answer false (or an empty
// result) and are reported through NewError to the error sink; nothing here shows a window.
namespace tivra {

class TSQLQuery;

struct DataSession; // the shared connection, work areas and counters

class TBQSADSDataSource
{
public:
    TBQSADSDataSource();
    // A handle on the same connection as `shared`.
    explicit TBQSADSDataSource(const TBQSADSDataSource &shared);
    ~TBQSADSDataSource();
    TBQSADSDataSource &operator=(const TBQSADSDataSource &) = delete;

    // Opens the database file (created when missing). Every handle sees the connection.
    bool Connect(const QString &databaseFile);
    // The installation's tables on a MariaDB server instead of the file.
    bool Connect(const db::ServerSettings &server);
    void Disconnect();
    bool lConnected() const;
    bool CheckConnection() const { return lConnected(); }
    db::Connection &connection();
    AliasRegistry &workAreas();

    QString cProcessName;  // upper case; given to the queries made through this source
    bool ReadOnly = false; // record sets refuse every write
    bool lShowErrors = true;
    DataErrorSink errorSink; // empty: the program-wide sink

    // Runs a statement; a SELECT leaves its cursor open under `alias` (see ExecuteQuery).
    bool Execute(const QString &sql, const QVariantList &params = {}, const QString &alias = {});
    // A SELECT opens a cursor as a work area: under the given alias, or "ADSSQL" + the first free
    // area number from 600; the caller receives alias and number and closes it. Any other
    // statement runs under "ADSZERO" and leaves nothing open.
    bool ExecuteQuery(const QString &sql, QString *alias = nullptr, int *area = nullptr,
                      const QVariantList &params = {});
    // Rows already read, opened and selected as such a cursor: named and numbered as above.
    void OpenCursor(sql::Result result, QString *alias = nullptr, int *area = nullptr);
    bool Run(const QString &sql, const QVariantList &params = {});
    bool RunDirect(const QString &sql, bool reportErrors = true, const QVariantList &params = {});

    // Every row of a SELECT, C values padded to their length. On failure: empty, ok = false,
    // and the error is shown (title empty).
    sql::Result QueryArray(const QString &sql, const QVariantList &params = {}, bool *ok = nullptr);
    // The first row (empty when none or on failure); names filled when given.
    QVariantList QueryRow(const QString &sql, const QVariantList &params = {},
                          QStringList *names = nullptr);
    // The first column of the first row; invalid when none or on failure.
    QVariant QueryValue(const QString &sql, const QVariantList &params = {});
    // An opened query dataset on this source (process name: the given one or the source's).
    std::unique_ptr<TSQLQuery> Query(const QString &sql, const QString &processName = {});

    bool BeginTrans();
    bool CommitTrans();
    bool RollBackTrans();
    bool CommitAll() { return true; } // every statement reaches the file when it ends
    bool InTransaction() const;
    qint64 InsertID() const;

    QString GetError() const;
    void ShowSQLError(const QString &title = {});
    void NewError(const QString &text, const QString &statement = {});

    bool CreateTemporaryTable(const QString &sql, const QString &name);
    bool DropTemporaryTable(const QString &name);
    bool hasTemporaryTable() const { return !aTemps.isEmpty(); }
    QStringList aTemps;

    QStringList GetTables() const { return {}; } // no server tables on the local database

    // Log of the changes record sets write (off unless switched on).
    struct FieldChange
    {
        QString field;
        QVariant before, after;
    };
    struct LogEntry
    {
        QString table;
        QList<FieldChange> changes;
        QDateTime time;
    };
    bool lLogAlter = false;
    QList<LogEntry> aLogAlter;
    void AddLog(const QString &table, const QString &operation, const QList<FieldChange> &changes);
    // One block per entry: "HH:MM - table", then "field : before => after" per changed field.
    QString GetDescriptionLog() const;
    void HabilitaLog() { lLogAlter = true; }
    void DesabilitaLog() { lLogAlter = false; }
    void ResetLog() { aLogAlter.clear(); }
    void ClearLog() { aLogAlter.clear(); }

private:
    bool prepareAndRun(const QString &sql, const QVariantList &params, bool rewrite,
                       sql::Result *rows, bool report);
    void reportFailure(const QString &statement);

    std::shared_ptr<DataSession> session_;
};

// The statement as SQLite runs it: the dialect rewritten, cached for repeated texts.
QString nativeSql(const QString &dialectSql);

} // namespace tivra
