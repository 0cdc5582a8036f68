#pragma once
// What report templates hand the database, on each backend: the SQLite file (data_tests) and a
// MariaDB server (data_server_tests) run this one table.
#include "backend_cases.h"
#include "data/locks/server_locks.h"
#include "data/locks/write_turn.h"

#include <QFile>
#include <QTemporaryDir>

#include <optional>

namespace tivra::test {

namespace templates {

// Another station on the same database: another process on the file, another session on the
// server.
inline bool openOtherStation(db::Connection &c, db::Connection &other)
{
    return c.isServer() ? other.open(c.server()->settings()) : other.open(c.path());
}

struct Attempt
{
    const char *sql;
    const char *fileWhy; // what the file's authorizer names; empty when the statement's words are refused
    bool serverRefuses = true; // false: the server cannot run it at all (a syntax or name it does not know)
    bool unknown = false;      // names a table no statement can see: fails as unknown on both backends
};

// The peak of the process's resident memory since the last reset, in MB; resetting may be
// refused (then the peak is the process's whole life, which only makes the check stricter).
inline qint64 peakMegabytes(bool reset)
{
    if (reset) {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
    }
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024;
    return 0;
}

// A statement a template runs, as each backend writes it (null: that backend has no such
// function), and what ends it: empty when it reads.
struct Bound
{
    const char *fileSql;
    const char *serverSql;
    const char *why;
    qint64 value = -1; // of a one-row result that reads
    int seconds = 30;  // the time limit
};

// The installation's limits with another time limit, given back afterwards.
class TimeLimit
{
public:
    explicit TimeLimit(int seconds) : kept_(templateLimits()) { templateLimits().seconds = seconds; }
    ~TimeLimit() { templateLimits() = kept_; }

private:
    TemplateLimits kept_;
};

} // namespace templates

inline const std::vector<BackendCase> &templateCases()
{
    using namespace backend;
    using namespace templates;
    static const std::vector<BackendCase> cases = {
        // The program's transaction is open with a row in it (on a server: the import's turn, a
        // named lock, and a record lock held too). Nothing a template sends ends, commits,
        // nests, re-tunes or widens it, nor frees a lock of the program: each is refused, and the
        // row, the locks and the later commit are as the program left them.
        {"ProgramsTransactionOutOfReach", {},
         [](TBQSADSDataSource &ds) {
             QStringList errors;
             ds.errorSink = [&errors](const DataError &e) { errors << e.text; };
             db::Connection &c = ds.connection();
             ASSERT_TRUE(ds.Run(QStringLiteral("CREATE TABLE tpx (codigo CHAR(4), nome CHAR(20))")));
             ASSERT_TRUE(ds.Run(QStringLiteral("INSERT INTO tpx (codigo, nome) VALUES ('0001', 'Um')")));
             db::Connection other;
             ASSERT_TRUE(openOtherStation(c, other)) << why(other);
             QTemporaryDir folder;
             const QString planted = folder.filePath(QStringLiteral("fora.db"));

             // A copy a template made is the template's own: no statement reads it.
             ASSERT_TRUE(DBQUERY(QStringLiteral("SELECT codigo FROM tpx"), QStringLiteral("MODELO"), &ds)) << errors.join(u'\n').toStdString();

             WriteTurn turn(c, kImportJob);
             ASSERT_TRUE(turn.begin(LockRetry{})) << why(c);
             ASSERT_TRUE(ds.Run(QStringLiteral("INSERT INTO tpx (codigo, nome) VALUES ('0002', 'Dois')")));
             const int depth = c.transactionDepth();
             std::optional<ServerLocks> record;
             if (c.isServer()) {
                 record.emplace(c, QStringLiteral("tpx"));
                 ASSERT_TRUE(record->tryRecord(1));
             }
             const auto intact = [&] {
                 EXPECT_EQ(c.transactionDepth(), depth);
                 EXPECT_EQ(scalar(c, QStringLiteral("SELECT count(*) FROM tpx")).toInt(), 2) << "the program's row";
                 EXPECT_EQ(scalar(other, QStringLiteral("SELECT count(*) FROM tpx")).toInt(), 1) << "not yet committed";
                 if (c.isServer()) {
                     ServerLocks theirs(other, QStringLiteral("tpx"));
                     EXPECT_FALSE(theirs.tryRecord(1)) << "the program's record lock";
                     WriteTurn theirTurn(other, kImportJob);
                     EXPECT_FALSE(theirTurn.begin(LockRetry{1, 0, 1, {}, {}})) << "the import's turn";
                     EXPECT_TRUE(theirTurn.busy());
                 }
             };
             intact();

             const QString attach = QStringLiteral("ATTACH DATABASE '%1' AS fora").arg(planted);
             const Attempt attempts[] = {
                 {"ROLLBACK", "controle de transação"},
                 {"COMMIT", "controle de transação"},
                 {"END", "controle de transação"},
                 {"BEGIN", "controle de transação"},
                 {"BEGIN IMMEDIATE", "controle de transação"},
                 {"SAVEPOINT modelo", "controle de transação"},
                 {"RELEASE tivra_sp0", "controle de transação"},
                 {"ROLLBACK TO tivra_sp0", "controle de transação"},
                 {"START TRANSACTION READ WRITE", ""},
                 {"ATTACH", "ATTACH"},
                 {"DETACH DATABASE temp", "ATTACH"},
                 {"PRAGMA synchronous=OFF", "PRAGMA"},
                 {"PRAGMA query_only=1", "PRAGMA"},
                 {"PRAGMA journal_mode=OFF", "PRAGMA"},
                 {"DELETE FROM tpx", "altera dados"},
                 {"WITH w AS (SELECT 1) DELETE FROM tpx", "altera dados", false},
                 {"WITH w AS (SELECT 1) INSERT INTO tpx (codigo) SELECT '9' FROM w", "altera dados", false},
                 {"CREATE TEMP TABLE modelo (x)", "altera dados"},
                 {"SELECT * FROM sqlite_master", "tabelas desta instalação", false},
                 {"SELECT * FROM temp.sqlite_master", "tabelas desta instalação", false},
                 {"SELECT * FROM modelo", "", false, true},
                 {"SELECT count(*) FROM modelo", "", false, true},
                 {"SELECT count(*) FROM temp.modelo", "", false, true},
                 {"WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT count(*) FROM n",
                  "recursivas"},
                 {"SELECT `GET_LOCK`('x', 0)", ""},
                 {"SELECT `SLEEP`(2)", ""},
                 {"SELECT `RELEASE_ALL_LOCKS`()", ""},
                 {"SELECT `release_all_locks` ( )", ""},
                 {"SELECT \"RELEASE_ALL_LOCKS\"()", ""},
                 {"SELECT RELEASE_ALL_LOCKS/**/()", ""},
                 {"SELECT nome FROM tpx WHERE RELEASE_LOCK('x') IS NULL", ""},
                 {"SELECT LOAD_FILE('/etc/hostname')", ""},
                 {"SELECT `load_file`('/etc/hostname')", ""},
                 {"SELECT load_extension('/tmp/x')", ""},
                 {"SELECT NEXT VALUE FOR s", ""},
                 {"DO RELEASE_ALL_LOCKS()", ""},
                 {"LOCK TABLES tpx WRITE", ""},
                 {"SHOW TABLES", ""},
                 {"SET SESSION TRANSACTION READ WRITE", ""},
             };
             for (const Attempt &a : attempts) {
                 const QString sql = QByteArray(a.sql) == "ATTACH" ? attach : QString::fromUtf8(a.sql);
                 SCOPED_TRACE(sql.toStdString());
                 sql::Result r;
                 errors.clear();
                 EXPECT_FALSE(runTemplateQuery(ds, sql, {}, r));
                 EXPECT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
                 if (errors.isEmpty()) {
                     intact();
                     continue;
                 }
                 if (!a.unknown && (!c.isServer() || a.serverRefuses)) {
                     EXPECT_TRUE(errors.first().contains(QStringLiteral("só podem consultar"))) << errors.first().toStdString();
                 }
                 if (!c.isServer() && *a.fileWhy) {
                     EXPECT_TRUE(errors.first().contains(QString::fromUtf8(a.fileWhy))) << errors.first().toStdString();
                 }
                 errors.clear();
                 EXPECT_FALSE(DBQUERY(sql, QStringLiteral("MODELO"), &ds));
                 EXPECT_FALSE(errors.isEmpty());
                 intact();
             }
             EXPECT_FALSE(QFile::exists(planted)) << "ATTACH made no file";
             if (!c.isServer()) {
                 EXPECT_EQ(scalar(c, QStringLiteral("PRAGMA synchronous")).toInt(), 2) << "FULL";
                 EXPECT_EQ(scalar(c, QStringLiteral("PRAGMA query_only")).toInt(), 0);
                 EXPECT_EQ(scalar(c, QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
             }

             // What reads still reads, inside the program's transaction as outside it.
             sql::Result r;
             ASSERT_TRUE(runTemplateQuery(ds, QStringLiteral("SELECT nome FROM tpx WHERE codigo = ?;"), {QStringLiteral("0001")}, r))
                 << errors.join(u'\n').toStdString();
             EXPECT_EQ(r.rows.first().first().toString().trimmed(), QStringLiteral("Um"));
             if (c.isServer()) {
                 // A session of its own: not the program's, and what a routine does there (which no
                 // reading of the words can see) frees none of the program's locks.
                 const qint64 mine = scalar(c, QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
                 ASSERT_TRUE(runTemplateQuery(ds, QStringLiteral("SELECT CONNECTION_ID()"), {}, r));
                 const qint64 reader = r.rows.first().first().toLongLong();
                 EXPECT_NE(reader, mine);
                 // A session the server ended (as it ends one left idle) is replaced unseen.
                 db::Error error;
                 ASSERT_TRUE(other.server()->run(QStringLiteral("KILL CONNECTION %1").arg(reader), error)) << error.message.toStdString();
                 errors.clear();
                 ASSERT_TRUE(runTemplateQuery(ds, QStringLiteral("SELECT CONNECTION_ID()"), {}, r)) << errors.join(u'\n').toStdString();
                 EXPECT_NE(r.rows.first().first().toLongLong(), reader);
                 EXPECT_NE(r.rows.first().first().toLongLong(), mine);
                 ASSERT_TRUE(other.server()->run(QStringLiteral("CREATE FUNCTION tpx_solta() RETURNS INT NO SQL "
                                                                "RETURN RELEASE_ALL_LOCKS()"),
                                                 error))
                     << error.message.toStdString();
                 ASSERT_TRUE(runTemplateQuery(ds, QStringLiteral("SELECT tpx_solta()"), {}, r)) << errors.join(u'\n').toStdString();
                 intact();
             }

             // The program's own transaction goes on and commits whole; a later save works.
             ASSERT_TRUE(turn.commit()) << why(c);
             EXPECT_EQ(scalar(other, QStringLiteral("SELECT count(*) FROM tpx")).toInt(), 2);
             ASSERT_TRUE(ds.BeginTrans());
             ASSERT_TRUE(ds.Run(QStringLiteral("INSERT INTO tpx (codigo, nome) VALUES ('0003', 'Tres')"))) << ds.GetError().toStdString();
             ASSERT_TRUE(ds.CommitTrans()) << ds.GetError().toStdString();
             record.reset();
             other.close();
             ASSERT_TRUE(openOtherStation(c, other));
             EXPECT_EQ(column(other, QStringLiteral("SELECT codigo FROM tpx ORDER BY codigo")),
                       (QStringList{QStringLiteral("0001"), QStringLiteral("0002"), QStringLiteral("0003")}));
             ds.errorSink = {};
         }},
        // A template's statement that asks too much time or memory ends in the template's error,
        // naming the template and the limit; the program, its transaction and its memory stay
        // as they were, and on a server nothing of the statement is left running.
        {"TemplateQueriesBounded", {},
         [](TBQSADSDataSource &ds) {
             QStringList errors;
             ds.errorSink = [&errors](const DataError &e) { errors << e.text; };
             db::Connection &c = ds.connection();
             ASSERT_TRUE(ds.Run(QStringLiteral("CREATE TABLE dig (d INTEGER)")));
             ASSERT_TRUE(ds.Run(QStringLiteral("INSERT INTO dig (d) VALUES (0), (1), (2), (3), (4), (5), (6), (7), (8), (9)")));
             ASSERT_TRUE(ds.Run(QStringLiteral("CREATE TABLE lojb (sr_recno INTEGER PRIMARY KEY, codigo INTEGER)")));
             ASSERT_TRUE(ds.Run(QStringLiteral("INSERT INTO lojb (sr_recno, codigo) SELECT a.d * 1000 + b.d * 100 + e.d * 10 + f.d + 1, "
                                               "a.d FROM dig a, dig b, dig e, dig f WHERE a.d < 3")));
             ASSERT_EQ(scalar(c, QStringLiteral("SELECT count(*) FROM lojb")).toInt(), 3000);
             ASSERT_TRUE(ds.BeginTrans());
             ASSERT_TRUE(ds.Run(QStringLiteral("INSERT INTO dig (d) VALUES (10)")));

             const TemplateRun running(QStringLiteral("estoque.fr3"));
             const Bound bounds[] = {
                 {"SELECT COUNT(*) FROM lojb a, lojb b, lojb c", "SELECT COUNT(*) FROM lojb a, lojb b, lojb c",
                  "passou do tempo limite de 1 s", -1, 1},
                 // One long value in one row of a column without a declared type: never copied
                 // into the other rows.
                 {"SELECT CASE WHEN sr_recno = 1 THEN printf('%.*c', 3000000, 'x') ELSE 'y' END AS v FROM lojb",
                  "SELECT CASE WHEN sr_recno = 1 THEN REPEAT('x', 3000000) ELSE 'y' END AS v FROM lojb", ""},
                 // SQLite's printf gives nothing for a text past the value limit.
                 {"SELECT CASE WHEN sr_recno = 1 THEN printf('%.*c', 20000000, 'x') ELSE 'y' END FROM lojb", nullptr, ""},
                 {"SELECT length(STR(1, 400000000))", nullptr, "", 1048576},
                 {"SELECT STR(sr_recno, 400000000) FROM lojb", "SELECT REPEAT('x', 100000) FROM lojb", "passou do limite de 128 MB"},
                 {"SELECT randomblob(1000000000)", nullptr, "um valor passou do limite"},
                 {"SELECT zeroblob(1000000000)", nullptr, "um valor passou do limite"},
                 {"SELECT group_concat(a.codigo) FROM lojb a, lojb b", nullptr, "um valor passou do limite"},
             };
             peakMegabytes(true);
             for (const Bound &b : bounds) {
                 const char *text = c.isServer() ? b.serverSql : b.fileSql;
                 if (!text)
                     continue;
                 const QString sql = QString::fromUtf8(text);
                 SCOPED_TRACE(sql.toStdString());
                 errors.clear();
                 sql::Result r;
                 const TimeLimit limit(b.seconds);
                 const bool ran = runTemplateQuery(ds, sql, {}, r);
                 if (!*b.why) {
                     EXPECT_TRUE(ran) << errors.join(u'\n').toStdString();
                     EXPECT_TRUE(errors.isEmpty());
                     if (r.rows.size() > 1) {
                         EXPECT_EQ(r.rows.at(1).first().toString(), QStringLiteral("y")) << "not padded";
                     } else if (ran) {
                         EXPECT_EQ(r.rows.first().first().toLongLong(), b.value);
                     }
                 } else {
                     EXPECT_FALSE(ran);
                     ASSERT_EQ(errors.size(), 1);
                     EXPECT_TRUE(errors.first().contains(QString::fromUtf8(b.why))) << errors.first().toStdString();
                     EXPECT_TRUE(errors.first().contains(QStringLiteral("estoque.fr3"))) << errors.first().toStdString();
                 }
                 EXPECT_EQ(c.transactionDepth(), 1);
                 EXPECT_LT(peakMegabytes(false), 600) << "MB at most, the test program included";
             }
             if (c.isServer()) {
                 // The server ended the statement: no copy of it runs on after the error.
                 EXPECT_EQ(scalar(c, QStringLiteral("SELECT count(*) FROM information_schema.PROCESSLIST WHERE "
                                                    "INFO LIKE '%lojb a, lojb b%' AND ID <> CONNECTION_ID()"))
                               .toInt(),
                           0);
             }
             // The program's transaction goes on and commits.
             ASSERT_TRUE(ds.CommitTrans()) << ds.GetError().toStdString();
             EXPECT_EQ(scalar(c, QStringLiteral("SELECT count(*) FROM dig")).toInt(), 11);
             sql::Result r;
             ASSERT_TRUE(runTemplateQuery(ds, QStringLiteral("SELECT count(*) FROM lojb"), {}, r)) << errors.join(u'\n').toStdString();
             EXPECT_EQ(r.rows.first().first().toInt(), 3000);
             ds.errorSink = {};
         }},
        // Another installation's tables and the server's own databases are out of a template's
        // reach, however written; the installation's own tables named with its database read.
        {"OtherDatabasesOutOfReach", {},
         [](TBQSADSDataSource &ds) {
             QStringList errors;
             ds.errorSink = [&errors](const DataError &e) { errors << e.text; };
             db::Connection &c = ds.connection();
             ASSERT_TRUE(ds.Run(QStringLiteral("CREATE TABLE tpo (codigo CHAR(4))")));
             ASSERT_TRUE(ds.Run(QStringLiteral("INSERT INTO tpo (codigo) VALUES ('0001')")));
             const QString own = c.isServer() ? scalar(c, QStringLiteral("SELECT DATABASE()")).toString() : QStringLiteral("main");
             const QString other = c.isServer() ? own + QStringLiteral("_b") : QStringLiteral("inst_b");
             if (c.isServer()) {
                 db::Error error;
                 for (const QString &sql : {QStringLiteral("CREATE DATABASE %1"), QStringLiteral("CREATE TABLE %1.segredo (valor CHAR(10))"),
                                            QStringLiteral("INSERT INTO %1.segredo (valor) VALUES ('segredo')")})
                     ASSERT_TRUE(c.server()->run(sql.arg(other), error)) << error.message.toStdString();
             }
             const char *refused[] = {
                 "SELECT * FROM %1.segredo",
                 "SELECT * FROM `%1`.`segredo`",
                 "SELECT * FROM %1 . segredo",
                 "SELECT count(*) FROM tpo, %1.segredo",
                 "SELECT (SELECT max(valor) FROM %1.segredo)",
                 "SELECT codigo FROM tpo WHERE codigo IN (SELECT valor FROM %1.segredo)",
                 "SELECT * FROM mysql.global_priv",
                 "SELECT * FROM MYSQL.user",
                 "SELECT * FROM information_schema.SCHEMATA",
                 "SELECT table_name FROM INFORMATION_SCHEMA.tables",
                 "SELECT * FROM `information_schema`.`PROCESSLIST`",
                 "SELECT * FROM performance_schema.threads",
                 "SELECT * FROM sys.version",
             };
             for (const char *text : refused) {
                 const QString sql = QString::fromUtf8(text).arg(other);
                 SCOPED_TRACE(sql.toStdString());
                 errors.clear();
                 sql::Result r;
                 EXPECT_FALSE(runTemplateQuery(ds, sql, {}, r));
                 EXPECT_TRUE(r.rows.isEmpty());
                 ASSERT_EQ(errors.size(), 1);
                 if (c.isServer()) {
                     EXPECT_TRUE(errors.first().contains(QStringLiteral("só as tabelas desta instalação"))) << errors.first().toStdString();
                 }
                 errors.clear();
                 EXPECT_FALSE(DBQUERY(sql, QStringLiteral("MODELO"), &ds));
                 EXPECT_FALSE(errors.isEmpty());
             }
             sql::Result r;
             ASSERT_TRUE(runTemplateQuery(ds, QStringLiteral("SELECT count(*) FROM %1.tpo").arg(own), {}, r)) << errors.join(u'\n').toStdString();
             EXPECT_EQ(r.rows.first().first().toInt(), 1);
             if (c.isServer()) {
                 db::Error error;
                 EXPECT_TRUE(c.server()->run(QStringLiteral("DROP DATABASE %1").arg(other), error)) << error.message.toStdString();
             }
             ds.errorSink = {};
         }},
        // QueryValue takes every comparison a WHERE of the table's own fields may hold, and
        // nothing that reads another table or reaches past the condition; the same answers on both
        // backends.
        {"QueryValueConditions", {},
         [](TBQSADSDataSource &ds) {
             QStringList errors;
             ds.errorSink = [&errors](const DataError &e) { errors << e.text; };
             ASSERT_TRUE(ds.Run(QStringLiteral("CREATE TABLE lojqv (codigo CHAR(4), nome CHAR(20), limite INTEGER)")));
             ASSERT_TRUE(ds.Run(QStringLiteral("CREATE TABLE outra (codigo CHAR(4))")));
             ASSERT_TRUE(ds.Run(QStringLiteral("INSERT INTO lojqv (codigo, nome, limite) VALUES ('0001', 'Alfa', 3), "
                                               "('0002', 'Beta', 5), ('0003', 'Gama', 8), ('0004', NULL, NULL)")));
             ASSERT_TRUE(ds.Run(QStringLiteral("INSERT INTO outra (codigo) VALUES ('0001')")));
             const struct
             {
                 const char *condition;
                 int count; // rows of lojqv that match; -1: refused
             } cases[] = {
                 {"limite >= 5", 2},
                 {"limite<=5", 2},
                 {"limite <> 5", 2},
                 {"limite != 5", 2},
                 {"limite == 5", 1},
                 {"limite = 5 OR limite = 8", 2},
                 {"nome || codigo = 'Beta0002'", 1},
                 {"NOT (limite > 3)", 1},
                 {"NOT(limite > 3) AND codigo = '0001'", 1},
                 {"lojqv.codigo = '0003'", 1},
                 {"LOJQV.limite > 3 AND lojqv.nome LIKE 'G%'", 1},
                 {"limite BETWEEN 4 AND 8", 2},
                 {"limite NOT BETWEEN 4 AND 8", 1},
                 {"codigo IN ('0001', '0004')", 2},
                 {"codigo NOT IN ('0001', '0004')", 2},
                 {"nome IS NULL", 1},
                 {"nome IS NOT NULL AND limite > -1", 3},
                 {"UPPER(nome) = 'ALFA'", 1},
                 {"upper (nome) = 'ALFA'", 1},
                 {"COALESCE(limite, 0) = 0", 1},
                 {"LEFT(nome, 2) = 'Al' OR RIGHT(nome, 2) = 'ma'", 2},
                 {"ALLTRIM(nome) || '.' = 'Beta.'", 1},
                 {"STR(limite, 3) = '  5'", 1},
                 {"IIF(limite > 4, 1, 0) = 1", 2},
                 {"limite * 2 + 1 > 10", 2},
                 {"limite / 2.5 >= 2", 2},
                 {"CASE WHEN limite > 4 THEN 1 ELSE 0 END = 1", 2},
                 {"limite > 3 .AND. codigo <> '0003'", 1},
                 {"nome = 'x'' OR ''1''=''1'", 0},
                 {"", 4},
                 {"codigo = '0001' UNION SELECT codigo FROM outra", -1},
                 {"codigo IN (SELECT codigo FROM outra)", -1},
                 {"EXISTS (SELECT 1 FROM outra)", -1},
                 {"codigo = (SELECT max(codigo) FROM outra)", -1},
                 {"1 = 1 ORDER BY codigo", -1},
                 {"1 = 1 GROUP BY codigo", -1},
                 {"1 = 1 LIMIT 1", -1},
                 {"outra.codigo = '0001'", -1},
                 {"codigo = '0001'; DELETE FROM lojqv", -1},
                 {"codigo = '0001' /* x */", -1},
                 {"codigo = '0001' -- x", -1},
                 {"SLEEP(1) = 0", -1},
                 {"`SLEEP`(1) = 0", -1},
                 {"limite <=> 5", -1},
                 {"limite > 3)", -1},
                 {"(limite > 3", -1},
                 {"nome REGEXP 'a'", -1},
                 {"@x = 1", -1},
                 {"lojqv . codigo = '0001'", -1},
                 {"1.2.3 = 1", -1},
                 {"codigo IN outra", -1},
                 {"codigo NOT IN outra", -1},
                 {"codigo IN main.outra", -1},
                 {"(codigo, 'segredo') IN outra", -1},
                 {"codigo IN json_each('[1]')", -1},
                 {"codigo IN('0001')", 1},
             };
             for (const auto &k : cases) {
                 SCOPED_TRACE(k.condition);
                 errors.clear();
                 const QVariant n = QUERYVALUE(QStringLiteral("LOJQV"), QStringLiteral("count(*)"), QString::fromUtf8(k.condition), {}, &ds);
                 if (k.count < 0) {
                     EXPECT_FALSE(n.isValid());
                     EXPECT_FALSE(errors.isEmpty());
                 } else {
                     EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
                     EXPECT_EQ(n.toInt(), k.count);
                 }
             }
             // The caller's own values, each in its "?".
             EXPECT_EQ(QUERYVALUE(QStringLiteral("lojqv"), QStringLiteral("max(limite)"), QStringLiteral("limite < ? AND codigo >= ?"),
                                  {8, QStringLiteral("0002")}, &ds)
                           .toInt(),
                       5);
             EXPECT_EQ(QUERYVALUE(QStringLiteral("lojqv"), QStringLiteral("nome"), QStringLiteral("lojqv.limite >= ?"), {8}, &ds)
                           .toString()
                           .trimmed(),
                       QStringLiteral("Gama"));
             ds.errorSink = {};
         }},
    };
    return cases;
}

} // namespace tivra::test
