#include "data/template_query.h"

#include "base/ini_file.h"
#include "data/data_source.h"
#include "data/db/server_dialect.h"
#include "data/db/server_link.h"
#include "data/db/statement.h"
#include "data/sql/sql_tokens.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

#include <algorithm>
#include <new>

#include <sqlite3.h>

namespace tivra {

namespace {

QString &runningTemplate()
{
    static QString name;
    return name;
}

// What ended a template's statement, naming the template, the bound and where it is set.
QString limitMessage(const QString &what)
{
    const QString name = runningTemplate();
    return QStringLiteral("A consulta do modelo de relatório%1 foi interrompida: %2")
        .arg(name.isEmpty() ? QString() : u' ' + name, what);
}

QString timeLimitMessage(int seconds)
{
    return limitMessage(QStringLiteral("passou do tempo limite de %1 s ([Relatorios] LimiteConsulta de tivra.ini)")
                            .arg(seconds));
}

QString sizeLimitMessage()
{
    return limitMessage(QStringLiteral("o resultado passou do limite de %1 MB de memória")
                            .arg(TemplateLimits::kResultBytes >> 20));
}

// While a template's statement runs on the file: SQLite stops it at the time limit (checked
// every few thousand steps) and refuses any text or blob past the value limit, so neither a
// join without end nor a value of gigabytes holds the program. The connection's own settings
// come back afterwards.
class FileBounds
{
public:
    explicit FileBounds(sqlite3 *db)
        : db_(db), deadline_(std::chrono::seconds(templateLimits().seconds))
    {
        if (!db_)
            return;
        length_ = sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, TemplateLimits::kValueBytes);
        sqlite3_progress_handler(db_, 10000, &FileBounds::progress, this);
    }
    ~FileBounds()
    {
        if (!db_)
            return;
        sqlite3_progress_handler(db_, 0, nullptr, nullptr);
        sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, length_);
    }
    FileBounds(const FileBounds &) = delete;
    FileBounds &operator=(const FileBounds &) = delete;

    bool timedOut() const { return timedOut_; }

private:
    static int progress(void *self)
    {
        auto *bounds = static_cast<FileBounds *>(self);
        bounds->timedOut_ = bounds->deadline_.hasExpired();
        return bounds->timedOut_ ? 1 : 0;
    }

    sqlite3 *db_;
    QDeadlineTimer deadline_;
    int length_ = 0;
    bool timedOut_ = false;
};

// The error of a statement a bound stopped, in place of the database's own words.
// `timedOut`: the seconds of the time limit that stopped it, 0 when none did.
void noteBound(db::Error &error, int timedOut, const sql::FetchBudget &budget)
{
    if (budget.exceeded) // a read that stopped there: whatever error the connection kept is older
        error.message = sizeLimitMessage();
    else if (timedOut)
        error.message = timeLimitMessage(timedOut);
    else if (error.code == SQLITE_TOOBIG && !error.server)
        error.message = limitMessage(QStringLiteral("um valor passou do limite de %1 MB")
                                         .arg(TemplateLimits::kValueBytes >> 20));
}

bool isPlainName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

bool oneOf(const QString &word, std::initializer_list<const char *> words)
{
    for (const char *w : words)
        if (word.compare(QLatin1StringView(w), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Functions that act outside the statement, which a read-only transaction still runs: they
// wait, hold or free the server's named locks, read the server's files, move sequences or run
// programs. The file knows none of them (nor loads extensions for a template).
bool forbiddenFunction(const QString &function)
{
    return oneOf(function, {"SLEEP", "BENCHMARK", "GET_LOCK", "RELEASE_LOCK", "RELEASE_ALL_LOCKS", "IS_FREE_LOCK",
                            "IS_USED_LOCK", "LOAD_FILE", "MASTER_POS_WAIT", "MASTER_GTID_WAIT", "SOURCE_POS_WAIT",
                            "WAIT_FOR_EXECUTED_GTID_SET", "NEXTVAL", "SETVAL", "LASTVAL", "SYS_EXEC", "SYS_EVAL",
                            "LOAD_EXTENSION", "FTS3_TOKENIZER", "READFILE", "WRITEFILE", "EDIT"});
}

// A name as the server may read it: a word, or anything quoted without its quotes.
QString bareName(const sql::Token &k)
{
    switch (k.kind) {
    case sql::Token::Word:
        return k.text;
    case sql::Token::Name:
    case sql::Token::DoubleText:
    case sql::Token::Text: // never called by any server, but refused with the others all the same
        return k.text.size() >= 2 ? k.text.mid(1, k.text.size() - 2) : QString();
    default:
        return {};
    }
}

// What neither backend's own checks stop, refused alike on both so that a template's query gives
// one result wherever it runs.
QString statementRefusal(const QString &sql)
{
    const QList<sql::Token> t = sql::tokenize(sql);
    const qsizetype first = sql::nextSolid(t, -1);
    if (first >= t.size()
        || !(t.at(first).isWord(QLatin1StringView("SELECT")) || t.at(first).isWord(QLatin1StringView("WITH"))
             || t.at(first).is(u'(')))
        return QStringLiteral("apenas consultas SELECT");
    for (qsizetype i = 0; i < t.size(); ++i) {
        const sql::Token &k = t.at(i);
        // The server reads "#", "--x" and "/*! */" otherwise than we do: "/*! */" even runs.
        if (k.kind == sql::Token::Comment || (k.kind == sql::Token::Word && k.text.contains(u'#')))
            return QStringLiteral("comentários não são aceitos");
        const qsizetype next = sql::nextSolid(t, i);
        if (k.is(u';') && next < t.size())
            return QStringLiteral("apenas um comando");
        const QString name = bareName(k);
        if (name.isEmpty())
            continue;
        const bool word = k.kind == sql::Token::Word;
        if (word && k.isWord(QLatin1StringView("INTO")))
            return QStringLiteral("INTO grava fora da consulta");
        if (word && k.isWord(QLatin1StringView("RECURSIVE")))
            return QStringLiteral("consultas recursivas não são aceitas");
        if (next < t.size() && t.at(next).is(u'(') && forbiddenFunction(name))
            return QStringLiteral("a função %1 não é aceita").arg(name.toUpper());
        if (word && k.isWord(QLatin1StringView("NEXT")) && next < t.size() && t.at(next).isWord(QLatin1StringView("VALUE")))
            return QStringLiteral("sequências não são aceitas");
        if (word
            && ((k.isWord(QLatin1StringView("FOR")) && next < t.size() && t.at(next).isWord(QLatin1StringView("UPDATE")))
                || (k.isWord(QLatin1StringView("LOCK")) && next < t.size() && t.at(next).isWord(QLatin1StringView("IN")))))
            return QStringLiteral("travas de registros não são aceitas");
    }
    return {};
}

// While a template's statement is prepared and run on the file, SQLite asks this of every
// action the statement would take: it may read this installation's tables, choose and compute,
// and nothing else. Transaction control, savepoints, ATTACH/DETACH, PRAGMA, every write and the
// session's own temporary tables (a server session of its own has none of the program's) are
// refused before the statement exists, so they never run.
class TemplateReads
{
public:
    explicit TemplateReads(sqlite3 *db) : db_(db)
    {
        if (!db_)
            return;
        // SQLite names no schema for a table a simple count reads; a name resolves to the
        // session's own table first. The callback may not run statements: they are listed here.
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT name FROM sqlite_temp_master WHERE type IN ('table', 'view')", -1, &st,
                               nullptr)
            == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW)
                temporary_ << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))).toLower();
        }
        sqlite3_finalize(st);
        sqlite3_set_authorizer(db_, &TemplateReads::authorize, this);
    }
    ~TemplateReads()
    {
        if (db_)
            sqlite3_set_authorizer(db_, nullptr, nullptr);
    }
    TemplateReads(const TemplateReads &) = delete;
    TemplateReads &operator=(const TemplateReads &) = delete;

    const QString &refused() const { return refused_; }

private:
    static int authorize(void *self, int action, const char *a, const char *b, const char *database, const char *)
    {
        auto *reads = static_cast<TemplateReads *>(self);
        const QString why = reads->judge(action, a, b, database);
        if (why.isEmpty())
            return SQLITE_OK;
        if (reads->refused_.isEmpty())
            reads->refused_ = why;
        return SQLITE_DENY;
    }

    QString judge(int action, const char *a, const char *b, const char *database) const
    {
        switch (action) {
        case SQLITE_SELECT:
            return {};
        case SQLITE_READ: {
            const QString table = QString::fromUtf8(a);
            const bool installation = database ? qstrcmp(database, "main") == 0 : !temporary_.contains(table.toLower());
            if (!installation || table.startsWith(QLatin1StringView("sqlite_"), Qt::CaseInsensitive))
                return QStringLiteral("só as tabelas desta instalação podem ser lidas: ") + table;
            return {};
        }
        case SQLITE_FUNCTION: {
            const QString function = QString::fromUtf8(b);
            return forbiddenFunction(function) ? QStringLiteral("a função %1 não é aceita").arg(function.toUpper())
                                               : QString();
        }
        case SQLITE_TRANSACTION:
        case SQLITE_SAVEPOINT:
            return QStringLiteral("controle de transação não é aceito");
        case SQLITE_ATTACH:
        case SQLITE_DETACH:
            return QStringLiteral("ATTACH e DETACH não são aceitos");
        case SQLITE_PRAGMA:
            return QStringLiteral("PRAGMA não é aceito");
        case SQLITE_RECURSIVE:
            return QStringLiteral("consultas recursivas não são aceitas");
        default:
            return QStringLiteral("o comando altera dados");
        }
    }

    sqlite3 *db_;
    QStringList temporary_; // the session's own tables, in lower case
    QString refused_;
};

QString conditionRefused(const QString &what, const QString &condition)
{
    return QStringLiteral("condição não aceita (%1): ").arg(what) + condition;
}

} // namespace

namespace {

// The other databases of the server: every one the account can see but the installation's own,
// and the server's own ones, whether or not they show now. False when they cannot be listed.
bool otherDatabases(db::Connection &conn, QStringList &others)
{
    others = {QStringLiteral("information_schema"), QStringLiteral("mysql"), QStringLiteral("performance_schema"),
              QStringLiteral("sys")};
    db::Statement st(conn, QStringLiteral("SELECT SCHEMA_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME <> DATABASE()"));
    db::Statement::Step step;
    while ((step = st.step()) == db::Statement::Step::Row)
        others << st.value(0).toString();
    return step == db::Statement::Step::Done;
}

// Only a name followed by a dot reaches another database.
bool namesQualified(const QString &sql)
{
    const QList<sql::Token> t = sql::tokenize(sql);
    return std::any_of(t.cbegin(), t.cend(), [](const sql::Token &token) { return token.is(u'.'); });
}

// A name the statement writes that is one of `others`. A name is read as the server joins it
// ("1inst", `inst_b`), wherever it stands: "inst_b . segredo" reads another installation's table.
QString otherDatabaseRefusal(const QStringList &others, const QString &sql)
{
    const auto other = [&others](const QString &name) {
        return std::any_of(others.cbegin(), others.cend(),
                           [&name](const QString &o) { return o.compare(name, Qt::CaseInsensitive) == 0; });
    };
    QString run;
    const QList<sql::Token> t = sql::tokenize(sql);
    for (qsizetype i = 0; i <= t.size(); ++i) {
        const bool joins = i < t.size() && (t.at(i).kind == sql::Token::Word || t.at(i).kind == sql::Token::Number);
        const QString name = i < t.size() ? bareName(t.at(i)) : QString();
        if (!name.isEmpty() && other(name))
            return QStringLiteral("só as tabelas desta instalação podem ser lidas: ") + name;
        if (joins) {
            run += t.at(i).text;
            continue;
        }
        if (!run.isEmpty() && other(run))
            return QStringLiteral("só as tabelas desta instalação podem ser lidas: ") + run;
        run.clear();
    }
    return {};
}

// The words refused on a server, read both as the program wrote the statement and as the server
// will read it.
QString serverRefusal(db::Connection &conn, const QString &native)
{
    const QString translated = db::server::translate(native).sql;
    for (const QString &text : {native, translated}) {
        if (QString why = statementRefusal(text); !why.isEmpty())
            return why;
    }
    // The server is asked for its databases once a statement, and only when a name is qualified:
    // a template may ask a value for every row it prints.
    if (!namesQualified(native) && !namesQualified(translated))
        return {};
    QStringList others;
    if (!otherDatabases(conn, others))
        return QStringLiteral("os bancos de dados do servidor não puderam ser conferidos");
    for (const QString &text : {native, translated}) {
        if (QString why = otherDatabaseRefusal(others, text); !why.isEmpty())
            return why;
    }
    return {};
}

constexpr int kStatementTimeout = 1969; // the server's "max_statement_time exceeded"

// On a server: a session of its own, where the server refuses every write (a stored function's
// too) and the program's transaction and locks are out of reach. A session found lost (the
// server ends one left idle for long, as a report's may be) is replaced once: the statement
// only reads, so running it again changes nothing.
bool runOnServer(db::Connection &conn, const QString &native, const QVariantList &params, sql::Result &out,
                 db::Error &error)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        db::Connection *reader = conn.readOnlySession();
        if (!reader) {
            error = conn.lastError();
            error.message = QStringLiteral("Não foi possível abrir a consulta do modelo só para leitura: ") + error.message;
            return false;
        }
        sql::FetchBudget budget{TemplateLimits::kResultBytes};
        // The server ends the statement itself at the limit, so nothing of it stays running
        // there; and before the link stops waiting for its reply, so the user reads the limit,
        // not a server lost, and the statement is not sent again.
        const int seconds = qBound(1, templateLimits().seconds, reader->server()->settings().timeoutSeconds * 6 - 1);
        if (!reader->server()->run(QStringLiteral("SET SESSION max_statement_time = %1").arg(seconds), error)) {
            if (!error.isUnreachable())
                return false;
            conn.dropReadOnlySession();
            continue;
        }
        {
            db::Statement st(*reader, native);
            st.readRowsOnDemand(); // what passes the budget is never fetched
            if (st.ok() && st.bindAll(params) && sql::fetchAll(st, out, &budget))
                return true;
        }
        error = reader->lastError();
        noteBound(error, error.server && error.code == kStatementTimeout ? seconds : 0, budget);
        if (budget.exceeded)
            return false;
        if (!error.isUnreachable())
            return false;
        conn.dropReadOnlySession();
    }
    return false;
}

// Runs the statement with `out` given, or only judges it; empty when it may run (or ran).
// `failed` tells a statement that may run but failed (its error on `error`).
QString judgeAndRun(db::Connection &conn, const QString &native, const QVariantList &params, sql::Result *out,
                    db::Error &error, bool &failed)
{
    failed = false;
    if (conn.isServer()) {
        if (const QString why = serverRefusal(conn, native); !why.isEmpty())
            return why;
        failed = out && !runOnServer(conn, native, params, *out, error);
        return {};
    }
    // On the file: the authorizer, while the statement is prepared and for every step (SQLite
    // prepares it again when the schema changed meanwhile). What it refused is named first:
    // that is what the statement would have done; then the words refused on both backends alike.
    TemplateReads reads(conn.handle());
    FileBounds bounds(conn.handle());
    sql::FetchBudget budget{TemplateLimits::kResultBytes};
    db::Statement st(conn, native);
    if (!reads.refused().isEmpty())
        return reads.refused();
    if (const QString why = statementRefusal(native); !why.isEmpty())
        return why;
    if (st.ok() && !out)
        return {};
    if (st.ok() && st.bindAll(params) && sql::fetchAll(st, *out, &budget))
        return {};
    if (!reads.refused().isEmpty())
        return reads.refused();
    error = conn.lastError();
    noteBound(error, bounds.timedOut() ? templateLimits().seconds : 0, budget);
    failed = true;
    return {};
}

void refuse(TBQSADSDataSource &ds, const QString &why, const QString &sql)
{
    ds.NewError(QStringLiteral("Os modelos de relatório só podem consultar dados (%1)\r\nSQL: ").arg(why) + sql, sql);
}

} // namespace

QString templateRefusal(TBQSADSDataSource &ds, const QString &sql)
{
    db::Error error;
    bool failed = false;
    return judgeAndRun(ds.connection(), nativeSql(sql), {}, nullptr, error, failed);
}

TemplateLimits &templateLimits()
{
    static TemplateLimits limits;
    return limits;
}

TemplateLimits readTemplateLimits(const IniFile &ini)
{
    TemplateLimits limits;
    bool ok = false;
    const int seconds = ini.value(QStringLiteral("Relatorios"), QStringLiteral("LimiteConsulta"), QString()).trimmed().toInt(&ok);
    if (ok && seconds > 0)
        limits.seconds = qMin(seconds, 3600);
    return limits;
}

TemplateRun::TemplateRun(const QString &templateName) : previous_(std::exchange(runningTemplate(), templateName)) {}

TemplateRun::~TemplateRun()
{
    runningTemplate() = previous_;
}

bool runTemplateQuery(TBQSADSDataSource &ds, const QString &sql, const QVariantList &params, sql::Result &out)
{
    out = sql::Result();
    db::Error error;
    bool failed = false;
    QString why;
    // A result larger than the memory left ends in the template's error, not the program's end.
    try {
        why = judgeAndRun(ds.connection(), nativeSql(sql), params, &out, error, failed);
    } catch (const std::bad_alloc &) {
        out = sql::Result();
        failed = true;
        error.message = limitMessage(QStringLiteral("o resultado não coube na memória"));
    }
    if (why.isEmpty() && !failed)
        return true;
    out = sql::Result();
    if (!why.isEmpty())
        refuse(ds, why, sql);
    else
        ds.NewError(error.message + QStringLiteral("\r\nSQL: ") + sql, sql);
    return false;
}

bool templateValueStatement(const QString &table, const QString &field, const QString &condition,
                            const QVariantList &params, QString &sql, QVariantList &bound, QString &why)
{
    if (!isPlainName(table)) {
        why = QStringLiteral("tabela inválida: ") + table;
        return false;
    }
    static const QRegularExpression shape(QStringLiteral("^\\s*(?:(COUNT|SUM|MIN|MAX|AVG)\\s*\\(\\s*([A-Za-z_][A-Za-z0-9_]*|\\*)"
                                                         "\\s*\\)|([A-Za-z_][A-Za-z0-9_]*))\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch f = shape.match(field);
    if (!f.hasMatch()
        || (f.captured(2) == QLatin1String("*") && f.captured(1).compare(QLatin1String("COUNT"), Qt::CaseInsensitive) != 0)) {
        why = QStringLiteral("campo inválido: ") + field;
        return false;
    }
    const QString column = f.captured(1).isEmpty() ? f.captured(3) : f.captured(1).toUpper() + u'(' + f.captured(2) + u')';
    // The condition is what a WHERE holds about the table's own rows: its fields (bare, or
    // named with the table's name), values, comparisons, AND/OR/NOT, IS, IN, LIKE, BETWEEN, CASE
    // and the functions of text, number and date that both backends compute alike (the
    // dialect's among them). Every value is
    // bound in its place. Nothing else reads a table: no SELECT, so no subquery, UNION or
    // EXISTS, and no clause after the condition. Each piece goes out apart from the next, so
    // two operators never join into a third ("<=" ">" into "<=>").
    static const QStringList operators = {QStringLiteral("("),  QStringLiteral(")"),  QStringLiteral(","),
                                          QStringLiteral("="),  QStringLiteral("<"),  QStringLiteral(">"),
                                          QStringLiteral("+"),  QStringLiteral("-"),  QStringLiteral("*"),
                                          QStringLiteral("/"),  QStringLiteral("<="), QStringLiteral(">="),
                                          QStringLiteral("<>"), QStringLiteral("!="), QStringLiteral("=="),
                                          QStringLiteral("||")};
    QStringList where;
    bound.clear();
    qsizetype given = 0;
    int depth = 0;
    const QList<sql::Token> t = sql::tokenize(condition);
    bool glue = false; // the function just named takes the "(" that follows
    for (qsizetype i = 0; i < t.size(); ++i) {
        const sql::Token &k = t.at(i);
        const bool glued = glue && k.kind != sql::Token::Space;
        if (k.kind != sql::Token::Space)
            glue = false;
        switch (k.kind) {
        case sql::Token::Space:
            break;
        case sql::Token::Text:
        case sql::Token::DoubleText:
            where << QStringLiteral("?");
            bound << sql::literalValue(k);
            break;
        case sql::Token::Number: {
            bool whole = false, real = false;
            const qlonglong n = k.text.toLongLong(&whole);
            const double d = whole ? 0 : k.text.toDouble(&real);
            if (!whole && !real) {
                why = conditionRefused(k.text, condition);
                return false;
            }
            where << QStringLiteral("?");
            bound << (whole ? QVariant(n) : QVariant(d));
            break;
        }
        case sql::Token::Param:
            if (k.text != QLatin1String("?") || given >= params.size()) {
                why = QStringLiteral("parâmetros da condição não conferem: ") + condition;
                return false;
            }
            where << QStringLiteral("?");
            bound << params.at(given++);
            break;
        case sql::Token::DotWord: // .AND. .OR. .NOT. .T. .F., as the dialect reads them
            where << k.text;
            break;
        case sql::Token::Word: {
            const qsizetype next = sql::nextSolid(t, i);
            const bool call = next < t.size() && t.at(next).is(u'(');
            const bool keyword = oneOf(k.text, {"AND", "OR", "NOT", "LIKE", "ESCAPE", "IS", "NULL", "IN", "BETWEEN",
                                                "CASE", "WHEN", "THEN", "ELSE", "END", "TRUE", "FALSE"});
            const bool function = oneOf(k.text, {"UPPER", "LOWER", "TRIM", "LTRIM", "RTRIM", "SUBSTR", "LENGTH", "ABS",
                                                 "ROUND", "COALESCE", "IFNULL", "IF", "IIF", "LEFT", "RIGHT", "ALLTRIM",
                                                 "PADR", "PADL", "STR", "DTOS", "YEAR", "MONTH", "DAY", "UCASE", "LCASE",
                                                 "CONCAT", "REPLICATE", "SPACE"});
            // A field named with its table: "lojas.codigo".
            const qsizetype dot = next;
            const qsizetype member = dot < t.size() && t.at(dot).is(u'.') && dot + 1 < t.size() ? dot + 1 : -1;
            if (member > 0) {
                if (dot != i + 1 || t.at(member).kind != sql::Token::Word || !isPlainName(t.at(member).text)
                    || k.text.compare(table, Qt::CaseInsensitive) != 0) {
                    why = conditionRefused(k.text + u'.', condition);
                    return false;
                }
                i = member;
                const qsizetype after = sql::nextSolid(t, i);
                if (after < t.size() && t.at(after).is(u'(')) {
                    why = conditionRefused(t.at(member).text, condition);
                    return false;
                }
                where << table.toLower() + u'.' + t.at(member).text;
                break;
            }
            // A word of SQL's own that is none of those (SELECT, FROM, UNION, ORDER, ...) would
            // reach past the condition; a field that is called is a function.
            const bool clause = oneOf(k.text, {"SELECT", "FROM", "WHERE", "UNION", "INTERSECT", "EXCEPT", "ORDER", "GROUP",
                                               "BY", "HAVING", "LIMIT", "OFFSET", "WINDOW", "OVER", "EXISTS", "VALUES",
                                               "WITH", "TABLE", "JOIN", "INTO", "FOR", "LOCK", "PROCEDURE", "COLLATE",
                                               "DISTINCT", "AS", "ON", "USING", "MATCH", "GLOB",
                                               "REGEXP", "RLIKE", "XOR", "DIV", "MOD"});
            // After IN only a list in parentheses: "IN outra" reads that table on the file.
            const bool inTable = k.text.compare(QLatin1StringView("IN"), Qt::CaseInsensitive) == 0 && !call;
            if (!isPlainName(k.text) || clause || inTable || (call && !function && !keyword)) {
                why = conditionRefused(k.text, condition);
                return false;
            }
            where << (keyword ? k.text.toUpper() : k.text);
            glue = call && function; // the server reads "UPPER (" as no call
            break;
        }
        case sql::Token::Punct:
            if (!operators.contains(k.text)) {
                why = conditionRefused(k.text, condition);
                return false;
            }
            if (k.is(u'('))
                ++depth;
            else if (k.is(u')') && --depth < 0)
                break;
            if (glued && k.is(u'('))
                where.last() += k.text;
            else
                where << (k.text == QLatin1String("==") ? QStringLiteral("=") : k.text);
            break;
        default:
            why = conditionRefused(k.text, condition);
            return false;
        }
        if (depth < 0)
            break;
    }
    if (depth != 0) {
        why = QStringLiteral("parênteses da condição não conferem: ") + condition;
        return false;
    }
    sql = QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table.toLower();
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(u' ');
    return true;
}

} // namespace tivra
