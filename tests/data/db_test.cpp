/*
 * Checks db::Connection and db::Statement directly on a fresh file. The tests cover the settings
 * each connection gets, how bound values are stored and for how long, and the rule of one
 * statement per Statement. They also cover nested transactions that roll back unless committed,
 * and a second writer that is refused as busy. The rest covers the xBase functions registered for
 * SQL, including their use inside an index expression, and the connection's tally of statements
 * that scanned a table or built an automatic index, which persists until resetScans.
 */
#include "data/db/database.h"
#include "temp_install.h"

#include <QDate>
#include <QMap>
#include <gtest/gtest.h>

using namespace tivra;
using namespace tivra::db;

namespace {

// Prepares, binds and steps once, then returns the first column. Each failure is recorded as a
// non-fatal expectation, so the calling test goes on.
QVariant scalar(Connection &c, const QString &sql, const QVariantList &args = {})
{
    Statement st(c, sql);
    EXPECT_TRUE(st.ok()) << c.lastError().message.toStdString();
    EXPECT_TRUE(st.bindAll(args)) << c.lastError().message.toStdString();
    EXPECT_EQ(st.step(), Statement::Step::Row) << sql.toStdString();
    return st.value(0);
}

class DbTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(c.open(dir.file(QStringLiteral("tivra.db")))); }
    test::TempInstall dir;
    Connection c;
};

TEST_F(DbTest, SettingsOfEveryConnection)
{
    // Journal mode is delete, synchronous is FULL (2), and the busy timeout is 300 milliseconds.
    EXPECT_EQ(scalar(c, QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
    EXPECT_EQ(scalar(c, QStringLiteral("PRAGMA synchronous")).toInt(), 2); // FULL
    EXPECT_EQ(scalar(c, QStringLiteral("PRAGMA busy_timeout")).toInt(), 300);
}

TEST_F(DbTest, BoundValuesKeepTheirKind)
{
    struct Case
    {
        const char *what;
        QVariant in;
        const char *storage;
        QVariant out;
    };
    // An empty QString is still bound as empty text, while an invalid value and an empty date are
    // both bound as NULL. The first and last days show that years are written with four
    // zero-padded digits.
    const Case cases[] = {
        {"empty text stays text", QVariant(QString()), "text", QVariant(QStringLiteral(""))},
        {"invalid is NULL", QVariant(), "null", QVariant()},
        {"empty date is NULL", QVariant(QDate()), "null", QVariant()},
        {"date is ISO text", QVariant(QDate(2024, 1, 31)), "text", QVariant(QStringLiteral("2024-01-31"))},
        {"logical is 0/1", QVariant(true), "integer", QVariant(qint64(1))},
        {"quotes kept", QVariant(QStringLiteral("d'água \"x\"")), "text",
         QVariant(QStringLiteral("d'água \"x\""))},
        {"real", QVariant(12.5), "real", QVariant(12.5)},
        {"plain text", QVariant(QStringLiteral("PRODUTO 12")), "text", QVariant(QStringLiteral("PRODUTO 12"))},
        {"long text", QVariant(QString(300, u'x')), "text", QVariant(QString(300, u'x'))},
        {"accented text", QVariant(QStringLiteral("AÇÚCAR ECONÔMICO")), "text",
         QVariant(QStringLiteral("AÇÚCAR ECONÔMICO"))},
        {"first day", QVariant(QDate(1, 1, 1)), "text", QVariant(QStringLiteral("0001-01-01"))},
        {"last day", QVariant(QDate(9999, 12, 31)), "text", QVariant(QStringLiteral("9999-12-31"))},
    };
    for (const Case &k : cases) {
        Statement st(c, QStringLiteral("SELECT typeof(?1), ?1"));
        ASSERT_TRUE(st.ok());
        ASSERT_TRUE(st.bind(1, k.in));
        ASSERT_EQ(st.step(), Statement::Step::Row);
        EXPECT_EQ(st.value(0).toString(), QString::fromLatin1(k.storage)) << k.what;
        EXPECT_EQ(st.value(1), k.out) << k.what;
        // A NULL must read back as an invalid QVariant, and every other value must read back as
        // valid.
        EXPECT_EQ(st.value(1).isValid(), k.out.isValid()) << k.what;
    }
}


// Texts and dates are read in place from the statement's own buffers: each parameter keeps its
// value until it is bound again, however the others change, and a statement run again without
// new bindings runs with the same values.
TEST_F(DbTest, BoundTextsStayUntilTheirParameterIsBoundAgain)
{
    ASSERT_TRUE(c.execScript(QStringLiteral("CREATE TABLE t(a, b, c)")));
    Statement insert(c, QStringLiteral("INSERT INTO t VALUES (?1, ?2, ?3)"));
    ASSERT_TRUE(insert.bindAll({QStringLiteral("UM"), QDate(2024, 2, 29), QStringLiteral("AÇÃO")}));
    ASSERT_TRUE(insert.exec());
    // reset keeps the bindings, so the next exec inserts the same three values again.
    insert.reset();
    ASSERT_TRUE(insert.exec()); // the same values again
    insert.reset();
    // Only parameters 1 and 3 change here; parameter 2 keeps the date bound before.
    ASSERT_TRUE(insert.bind(1, QString(200, u'x'))); // longer than before: a new buffer
    ASSERT_TRUE(insert.bind(3, QStringLiteral("")));
    ASSERT_TRUE(insert.exec());
    insert.reset();
    ASSERT_TRUE(insert.bind(1, QStringLiteral("D")));
    // Binding a number to the parameter that held a date stores an integer, which reads back as
    // qint64 7.
    ASSERT_TRUE(insert.bind(2, 7)); // a number where a date was
    ASSERT_TRUE(insert.exec());

    Statement read(c, QStringLiteral("SELECT a, b, c FROM t ORDER BY rowid"));
    const QList<QVariantList> expected = {
        {QStringLiteral("UM"), QStringLiteral("2024-02-29"), QStringLiteral("AÇÃO")},
        {QStringLiteral("UM"), QStringLiteral("2024-02-29"), QStringLiteral("AÇÃO")},
        {QString(200, u'x'), QStringLiteral("2024-02-29"), QStringLiteral("")},
        {QStringLiteral("D"), qint64(7), QStringLiteral("")},
    };
    for (const QVariantList &row : expected) {
        ASSERT_EQ(read.step(), Statement::Step::Row);
        EXPECT_EQ((QVariantList{read.value(0), read.value(1), read.value(2)}), row);
    }
    EXPECT_EQ(read.step(), Statement::Step::Done);
}
TEST_F(DbTest, OneStatementPerStatement)
{
    // Two statements in one text are refused with the "Mais de um comando" message, but a trailing
    // semicolon followed by a comment is accepted. SQLite's own syntax errors are passed on, and
    // bindAll fails when the count of values differs from the count of parameters.
    EXPECT_FALSE(Statement(c, QStringLiteral("SELECT 1; DROP TABLE x")).ok());
    EXPECT_TRUE(c.lastError().message.contains(QStringLiteral("Mais de um comando")));
    EXPECT_TRUE(Statement(c, QStringLiteral("SELECT 1;  -- done\n")).ok());
    EXPECT_FALSE(Statement(c, QStringLiteral("SELEC 1")).ok());
    EXPECT_TRUE(c.lastError().message.contains(QStringLiteral("syntax error")));
    Statement wrongCount(c, QStringLiteral("SELECT ?1, ?2"));
    EXPECT_FALSE(wrongCount.bindAll({1}));
}

TEST_F(DbTest, TransactionRollsBackUnlessCommitted)
{
    ASSERT_TRUE(c.execScript(QStringLiteral("CREATE TABLE t(v TEXT)")));
    auto count = [&] { return scalar(c, QStringLiteral("SELECT count(*) FROM t")).toInt(); };
    {
        // Transactions nest: an inner one dropped without commit undoes only its own row, and the
        // depth counts the open levels.
        Transaction outer(c, TxMode::Immediate);
        ASSERT_TRUE(outer.ok());
        ASSERT_TRUE(c.execScript(QStringLiteral("INSERT INTO t VALUES('kept')")));
        {
            Transaction inner(c);
            ASSERT_TRUE(inner.ok());
            EXPECT_EQ(c.transactionDepth(), 2);
            ASSERT_TRUE(c.execScript(QStringLiteral("INSERT INTO t VALUES('undone')")));
        } // inner not committed: only its row goes
        EXPECT_EQ(count(), 1);
        {
            Transaction inner(c);
            ASSERT_TRUE(c.execScript(QStringLiteral("INSERT INTO t VALUES('also kept')")));
            ASSERT_TRUE(inner.commit());
        }
        ASSERT_TRUE(outer.commit());
    }
    EXPECT_EQ(count(), 2);
    {
        // An outermost transaction dropped without commit undoes the delete, and the depth goes
        // back to 0.
        Transaction lost(c);
        ASSERT_TRUE(c.execScript(QStringLiteral("DELETE FROM t")));
    }
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(c.transactionDepth(), 0);
}

TEST_F(DbTest, SecondWriterIsToldBusyWithoutWaitingLong)
{
    // While this connection holds an immediate transaction, the other connection's immediate
    // transaction is refused as busy and is not counted as open.
    Connection other; // another workstation's process
    ASSERT_TRUE(other.open(dir.file(QStringLiteral("tivra.db")), 0));
    Transaction mine(c, TxMode::Immediate);
    ASSERT_TRUE(mine.ok());
    Transaction theirs(other, TxMode::Immediate);
    EXPECT_FALSE(theirs.ok());
    EXPECT_TRUE(other.lastError().isBusy());
    EXPECT_EQ(other.transactionDepth(), 0);
}

TEST_F(DbTest, XBaseFunctions)
{
    // STR right-aligns its number, rounds halves away from zero, fills an overflow with '*' and is
    // 10 wide by default. DTOS gives eight spaces for an invalid or blank date, and CTOD gives
    // NULL. Upper and lower case cover accented letters but leave ß as it is. XLEFT, XRIGHT and
    // PADR/PADL count characters, not bytes. PADL keeps the right end when it cuts, and an empty
    // pad character falls back to a space.
    const struct
    {
        const char *sql;
        QVariant expected;
    } cases[] = {
        {"STR(5, 3)", QStringLiteral("  5")},
        {"STR(7, 1, 0)", QStringLiteral("7")},
        {"STR(12.345, 8, 2)", QStringLiteral("   12.35")},
        {"STR(2.5, 1)", QStringLiteral("3")},
        {"STR(-2.5, 3)", QStringLiteral(" -3")},
        {"STR(1234, 3)", QStringLiteral("***")},
        {"STR(42)", QStringLiteral("        42")},
        {"DTOS('2024-01-31')", QStringLiteral("20240131")},
        {"DTOS(NULL)", QStringLiteral("        ")},
        {"DTOS('2024-01-31 10:00:00')", QStringLiteral("20240131")},
        {"DTOS('2024-02-30')", QStringLiteral("        ")},
        {"DTOS('0000-01-01')", QStringLiteral("        ")},
        {"DTOS('31/01/2024')", QStringLiteral("        ")},
        {"DTOC('2024-01-31')", QStringLiteral("31/01/2024")},
        {"CTOD('31/01/2024')", QStringLiteral("2024-01-31")},
        {"CTOD('  /  /    ')", QVariant()},
        {"UPPER('ação ß ÿ')", QStringLiteral("AÇÃO ß Ÿ")},
        {"upper('café')", QStringLiteral("CAFÉ")},
        {"LCASE('ÁGUA')", QStringLiteral("água")},
        {"XRIGHT('abcdé', 2)", QStringLiteral("dé")},
        {"XLEFT('abcdé', 2)", QStringLiteral("ab")},
        {"XRIGHT(NULL, 2)", QVariant()},
        {"DAY('2024-02-29')", qint64(29)},
        {"MONTH('2024-02-29')", qint64(2)},
        {"YEAR('2024-02-29 10:00:00')", qint64(2024)},
        {"YEAR(NULL)", qint64(0)},
        {"CONCAT('a', NULL, 'b', 1)", QStringLiteral("ab1")},
        {"ALLTRIM('  x  ')", QStringLiteral("x")},
        {"PADL('7', 3, '0')", QStringLiteral("007")},
        {"PADR('ab', 4)", QStringLiteral("ab  ")},
        {"PADR('abcdef', 3)", QStringLiteral("abc")},
        {"PADL('abcdef', 3)", QStringLiteral("def")},
        {"PADR(NULL, 2)", QStringLiteral("  ")},
        {"PADR(12, 4)", QStringLiteral("12  ")},
        {"PADR('ab', 0)", QStringLiteral("")},
        {"PADR('é', 3)", QStringLiteral("é  ")},
        {"PADR('açaí', 3)", QStringLiteral("aça")},
        {"PADL('7', 3, 'é')", QStringLiteral("éé7")},
        {"PADL('7', 3, '')", QStringLiteral("  7")},
        {"EMPTY('   ')", qint64(1)},
        {"EMPTY(0.0)", qint64(1)},
        {"EMPTY('x')", qint64(0)},
    };
    for (const auto &k : cases) {
        const QString sql = QStringLiteral("SELECT ") + QString::fromUtf8(k.sql);
        EXPECT_EQ(scalar(c, sql), k.expected) << k.sql;
    }
}

TEST_F(DbTest, XBaseFunctionsServeIndexExpressions)
{
    // SQLite accepts a function in an index expression only when it is registered as
    // deterministic, so creating s_k succeeds only if STR is.
    ASSERT_TRUE(c.execScript(QStringLiteral(
        "CREATE TABLE s(sr_recno INTEGER PRIMARY KEY, status INTEGER, ccdfic TEXT);"
        "CREATE INDEX s_k ON s(STR(status, 1, 0) || ccdfic, sr_recno);"
        "INSERT INTO s(status, ccdfic) VALUES (2, 'B'), (1, 'Z'), (1, 'A');")));
    Statement st(c, QStringLiteral("SELECT ccdfic FROM s ORDER BY STR(status, 1, 0) || ccdfic, sr_recno"));
    QStringList order;
    while (st.step() == Statement::Step::Row)
        order << st.value(0).toString();
    // The keys "1A", "1Z" and "2B" give the order A, Z, B.
    EXPECT_EQ(order, (QStringList{QStringLiteral("A"), QStringLiteral("Z"), QStringLiteral("B")}));
}

// The connection tells which statements read a table whole or built an index for one run, also
// after they are gone, and forgets them when reset; a look-up through an index never shows.
TEST_F(DbTest, ScansAreTalliedPerStatementUntilReset)
{
    // Table t holds 50 rows and is indexed on (a, b); u has no index, so the join has to build an
    // automatic one.
    ASSERT_TRUE(c.execScript(QStringLiteral(
        "CREATE TABLE t(sr_recno INTEGER PRIMARY KEY, a TEXT COLLATE RTRIM, b TEXT COLLATE RTRIM);"
        "CREATE TABLE u(a TEXT, n INTEGER); CREATE INDEX t_ab ON t(a, b);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) "
        "INSERT INTO t(a, b) SELECT 'A' || i, 'B' || i FROM n; INSERT INTO u SELECT a, sr_recno FROM t;")));
    // Resetting here keeps the setup statements out of the tally.
    c.resetScans();
    const QString lookUp = QStringLiteral("SELECT sr_recno FROM t WHERE a = ?1 AND b = ?2");
    const QString scan = QStringLiteral("SELECT sr_recno FROM t WHERE rtrim(a) = ?1");
    const QString autoIndex = QStringLiteral("SELECT count(*) FROM t JOIN u ON (u.n = t.sr_recno + 0 AND u.a = t.b)");
    // The RTRIM collation lets "B7 " match B7. The look-up goes through t_ab, so it is never
    // tallied.
    EXPECT_EQ(scalar(c, lookUp, {QStringLiteral("A7"), QStringLiteral("B7 ")}).toInt(), 7);
    // rtrim(a) keeps the index from being used, so the table is scanned; the tally outlives this
    // finalized statement.
    EXPECT_EQ(scalar(c, scan, {QStringLiteral("A7")}).toInt(), 7); // finalized: kept by the connection
    Statement live(c, scan);
    live.bind(1, QStringLiteral("A9"));
    EXPECT_EQ(live.step(), Statement::Step::Row);
    scalar(c, autoIndex);

    QMap<QString, StatementScans> found;
    for (const StatementScans &s : c.scans())
        found.insert(s.sql, s);
    // QMap sorts its keys, and the index look-up is absent from them.
    EXPECT_EQ(found.keys(), (QStringList{autoIndex, scan}));
    // The first scan stops at A7, 6 steps past row 1, and the live statement stops at A9, 8 steps
    // past row 1.
    EXPECT_EQ(found.value(scan).fullScanSteps, 6 + 8); // the steps past the first row up to A7, then A9
    EXPECT_EQ(found.value(scan).autoIndexRows, 0);
    EXPECT_GT(found.value(autoIndex).autoIndexRows, 0);

    // After resetScans the tally is empty, even though the live statement still exists.
    c.resetScans();
    EXPECT_TRUE(c.scans().isEmpty());
}

} // namespace
