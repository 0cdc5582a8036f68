/*
 * Runs every statement for a data source handle through prepareAndRun, which rewrites the dialect,
 * binds, executes or fetches, records the insert id and reports failures. All handles made from
 * one source share a DataSession: connection, work areas and last insert id. SELECT results become
 * cursor work areas through OpenCursor. Run wraps ExecuteQuery and closes the cursor again while
 * keeping the selected area. Temporary tables made through a handle are remembered per handle so
 * they can be dropped.
 */
#include "data/data_source.h"

#include "data/data_session.h"
#include "data/db/statement.h"
#include "data/db/transaction.h"
#include "data/sql/dialect.h"
#include "data/sql/sql_tokens.h"
#include "data/sql_cursor_area.h"
#include "data/tsql_query.h"

#include <QHash>

namespace tivra {

namespace {

// Alias reported for statements that open no cursor.
const QString kZeroAlias = QStringLiteral("ADSZERO");
// Automatically numbered cursors start at this area.
constexpr int kFirstQueryArea = 600;

// Checks only the first non-blank token, so a statement beginning with INSERT or REPLACE counts.
bool isInsert(const QString &sql)
{
    const QList<sql::Token> t = sql::tokenize(sql);
    const qsizetype first = sql::nextSolid(t, -1);
    return first < t.size()
           && (t[first].isWord(QLatin1StringView("INSERT")) || t[first].isWord(QLatin1StringView("REPLACE")));
}

} // namespace

// A static cache keyed by dialect text; the whole cache is dropped once it holds more than 512
// entries instead of evicting one.
QString nativeSql(const QString &dialectSql)
{
    // Screens re-run the same few texts; rewriting is cheap but not free.
    static QHash<QString, QString> cache;
    const auto it = cache.constFind(dialectSql);
    if (it != cache.constEnd())
        return *it;
    if (cache.size() > 512)
        cache.clear();
    const QString native = sql::rewriteDialect(dialectSql);
    cache.insert(dialectSql, native);
    return native;
}

TBQSADSDataSource::TBQSADSDataSource() : session_(std::make_shared<DataSession>()) {}

// Shares the session, so connection, areas and transaction are common; the temporary table list
// and change log start empty.
TBQSADSDataSource::TBQSADSDataSource(const TBQSADSDataSource &shared)
    : cProcessName(shared.cProcessName),
      ReadOnly(shared.ReadOnly),
      lShowErrors(shared.lShowErrors),
      errorSink(shared.errorSink),
      session_(shared.session_)
{
}

TBQSADSDataSource::~TBQSADSDataSource() = default;

bool TBQSADSDataSource::Connect(const QString &databaseFile)
{
    if (!session_->connection.open(databaseFile)) {
        NewError(QStringLiteral("Não foi possível abrir o banco de dados ") + databaseFile
                 + QStringLiteral("\r\n") + GetError());
        return false;
    }
    return true;
}

bool TBQSADSDataSource::Connect(const db::ServerSettings &server)
{
    if (!session_->connection.open(server)) {
        NewError(QStringLiteral("Não foi possível abrir o banco de dados no servidor ") + server.where()
                 + QStringLiteral("\r\n") + GetError());
        return false;
    }
    return true;
}

// Work areas are reset before the connection closes.
void TBQSADSDataSource::Disconnect()
{
    session_->areas = AliasRegistry();
    session_->connection.close();
}

bool TBQSADSDataSource::lConnected() const
{
    return session_->connection.isOpen();
}

db::Connection &TBQSADSDataSource::connection()
{
    return session_->connection;
}

AliasRegistry &TBQSADSDataSource::workAreas()
{
    return session_->areas;
}

// rewrite chooses between dialect and native text; rows, when given, collects a SELECT's result
// instead of a plain exec; report decides whether failure reaches NewError.
bool TBQSADSDataSource::prepareAndRun(const QString &sql, const QVariantList &params, bool rewrite,
                                      sql::Result *rows, bool report)
{
    db::Connection &c = session_->connection;
    const QString text = rewrite ? nativeSql(sql) : sql;
    bool ok = false;
    {
        // Scoped so the statement is destroyed before the insert id is read.
        db::Statement st(c, text);
        if (st.ok()) {
            ok = st.bindAll(params) && (rows ? sql::fetchAll(st, *rows) : st.exec());
        } else if (c.isOpen() && params.isEmpty() && !rows
                   && c.lastError().message.startsWith(QLatin1StringView("Mais de um comando"))) {
            // "CREATE ...; INSERT ..." typed or stored as one text: all of it or none of it.
            db::Transaction tx(c);
            ok = tx.ok() && c.execScript(text) && tx.commit();
        }
    }
    // The insert id is checked on the rewritten text and updated only after a successful INSERT or
    // REPLACE.
    if (ok && isInsert(text))
        session_->insertId = c.lastInsertRowId();
    // The failure report shows the caller's original text, not the rewritten one.
    if (!ok && report)
        reportFailure(sql);
    return ok;
}

void TBQSADSDataSource::reportFailure(const QString &statement)
{
    NewError(GetError() + QStringLiteral("\r\nSQL: ") + statement, statement);
}

bool TBQSADSDataSource::Execute(const QString &sql, const QVariantList &params, const QString &alias)
{
    // ExecuteQuery writes the alias back, so a local copy is passed.
    QString a = alias;
    return ExecuteQuery(sql, &a, nullptr, params);
}

bool TBQSADSDataSource::ExecuteQuery(const QString &sql, QString *alias, int *area,
                                     const QVariantList &params)
{
    // The SELECT test runs on the rewritten text, so dialect forms are judged as SQLite will see
    // them.
    if (!sql::isSelect(nativeSql(sql))) {
        if (alias)
            *alias = kZeroAlias;
        return prepareAndRun(sql, params, true, nullptr, true);
    }
    sql::Result result;
    if (!prepareAndRun(sql, params, true, &result, true)) {
        // Only a named alias can be closed; an unnamed one was never opened.
        if (alias && !alias->isEmpty())
            session_->areas.close(*alias); // a failed statement leaves no cursor behind
        return false;
    }
    OpenCursor(std::move(result), alias, area);
    return true;
}

// Free number example: with areas 600 and 601 in use the cursor gets 602 and the name "ADSSQL602";
// if that name is already open, the number keeps rising, giving "ADSSQL603", and so on.
void TBQSADSDataSource::OpenCursor(sql::Result result, QString *alias, int *area)
{
    AliasRegistry &areas = session_->areas;
    QString name = alias ? *alias : QString();
    int number = area && *area > 0 ? *area : 0;
    if (number == 0) {
        number = kFirstQueryArea;
        while (areas.areaInUse(number))
            ++number;
    }
    if (name.isEmpty()) {
        name = QStringLiteral("ADSSQL%1").arg(number);
        while (areas.isOpen(name))
            name = QStringLiteral("ADSSQL%1").arg(++number);
    }
    // The registry may assign a different number, so its answer is what the caller receives.
    number = areas.open(name, std::make_shared<SqlCursorArea>(std::move(result)), number);
    areas.select(name);
    if (alias)
        *alias = name;
    if (area)
        *area = number;
}

// The cursor of a SELECT is closed straight away and the previous selection restored, so Run
// leaves the work areas as it found them.
bool TBQSADSDataSource::Run(const QString &sql, const QVariantList &params)
{
    AliasRegistry &areas = session_->areas;
    const QString previous = areas.selected();
    QString alias;
    const bool ok = ExecuteQuery(sql, &alias, nullptr, params);
    if (ok && alias != kZeroAlias)
        areas.close(alias);
    areas.select(previous);
    return ok;
}

bool TBQSADSDataSource::RunDirect(const QString &sql, bool reportErrors, const QVariantList &params)
{
    return prepareAndRun(sql, params, false, nullptr, reportErrors);
}

sql::Result TBQSADSDataSource::QueryArray(const QString &sql, const QVariantList &params, bool *ok)
{
    sql::Result result;
    const bool done = prepareAndRun(sql, params, true, &result, true);
    // Discards any partial rows, so failure always yields an empty result.
    if (!done)
        result = sql::Result();
    if (ok)
        *ok = done;
    return result;
}

QVariantList TBQSADSDataSource::QueryRow(const QString &sql, const QVariantList &params,
                                         QStringList *names)
{
    bool ok = false;
    const sql::Result r = QueryArray(sql, params, &ok);
    // Names are filled only on success.
    if (names && ok)
        *names = r.names();
    return r.rows.isEmpty() ? QVariantList() : r.rows.first();
}

QVariant TBQSADSDataSource::QueryValue(const QString &sql, const QVariantList &params)
{
    const QVariantList row = QueryRow(sql, params);
    return row.isEmpty() ? QVariant() : row.first();
}

// The query is opened before it is returned; the process name is upper-cased.
std::unique_ptr<TSQLQuery> TBQSADSDataSource::Query(const QString &sql, const QString &processName)
{
    auto query = std::make_unique<TSQLQuery>(this);
    query->cSelect = sql;
    query->cProcessName = (processName.isEmpty() ? cProcessName : processName).toUpper();
    query->Open();
    return query;
}

bool TBQSADSDataSource::BeginTrans()
{
    // Immediate: a transaction here is about to write, and taking the write lock late could
    // leave two stations each waiting on the other.
    return session_->connection.begin(db::TxMode::Immediate);
}

bool TBQSADSDataSource::CommitTrans()
{
    return session_->connection.commit();
}

bool TBQSADSDataSource::RollBackTrans()
{
    return session_->connection.rollback();
}

bool TBQSADSDataSource::InTransaction() const
{
    // Nested begins count, so any open depth reports true.
    return session_->connection.transactionDepth() > 0;
}

qint64 TBQSADSDataSource::InsertID() const
{
    return session_->insertId;
}

QString TBQSADSDataSource::GetError() const
{
    return session_->connection.lastError().message;
}

// Always of kind Show, whatever lShowErrors says; a handle's own sink takes precedence over the
// program-wide one.
void TBQSADSDataSource::ShowSQLError(const QString &title)
{
    DataError e;
    e.kind = DataError::Show;
    e.title = title;
    e.text = GetError();
    e.code = session_->connection.lastError().code;
    errorSink ? errorSink(e) : reportDataError(e);
}

// lShowErrors decides whether the error is shown or only logged.
void TBQSADSDataSource::NewError(const QString &text, const QString &statement)
{
    DataError e;
    e.kind = lShowErrors ? DataError::Show : DataError::Log;
    e.text = text;
    e.statement = statement;
    e.code = session_->connection.lastError().code;
    errorSink ? errorSink(e) : reportDataError(e);
}

// The name is recorded, upper-cased and once only, only after the statement succeeds.
bool TBQSADSDataSource::CreateTemporaryTable(const QString &sql, const QString &name)
{
    if (!Run(sql))
        return false;
    const QString upper = name.toUpper();
    if (!aTemps.contains(upper))
        aTemps << upper;
    return true;
}

// Only tables recorded by this handle are dropped, with every '#' removed from the name; the
// result is true either way.
bool TBQSADSDataSource::DropTemporaryTable(const QString &name)
{
    const QString upper = name.toUpper();
    if (aTemps.contains(upper)) {
        QString plain = name;
        plain.remove(u'#');
        RunDirect(QStringLiteral("DROP TABLE IF EXISTS ") + sql::quoteName(plain));
        aTemps.removeAll(upper);
    }
    return true;
}

} // namespace tivra
