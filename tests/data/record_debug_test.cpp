// RECORDDEBUG: record sets write their Locate and UPDATE statements to the debug log, the values
// in place, secrets masked; the smaller functions of the data library beside it.
#include "base/function_registry.h"
#include "base/services.h"
#include "data/data_functions.h"
#include "data/query_records.h"
#include "data/record_debug.h"
#include "data_fixture.h"

#include <QDate>

using namespace tivra;

namespace {

// One statement, its parameters and the text expected in the log.
struct LogCase
{
    const char *sql;
    QVariantList params;
    const char *shown;
};

TEST(StatementForLog, ValuesInPlaceSecretsMasked)
{
    // Parameters are put in place, with single quotes doubled. A null becomes NULL and a date a
    // quoted ISO date. Values for columns named senha, token or ChaveLogin show as '***', both
    // when they are parameters and when they are literals; numbered ?1 placeholders work as well.
    const LogCase cases[] = {
        {"SELECT * FROM t WHERE codigo = ? AND qtde > ?", {QStringLiteral("O'K"), 3}, "SELECT * FROM t WHERE codigo = 'O''K' AND qtde > 3"},
        {"UPDATE u SET nome=?, senha=? WHERE sr_recno=?", {QStringLiteral("ANA"), QStringLiteral("s3gr3d0"), 7},
         "UPDATE u SET nome='ANA', senha='***' WHERE sr_recno=7"},
        {"UPDATE \"u\" SET \"token\"=?1, \"nome\"=?2 WHERE \"sr_recno\"=?3", {QStringLiteral("abc"), QStringLiteral("B"), 1},
         "UPDATE \"u\" SET \"token\"='***', \"nome\"='B' WHERE \"sr_recno\"=1"},
        {"SELECT IIF(TRIM(ChaveLogin) = 'x1' OR nome = 'x2', 1 , 0) AS resu FROM u", {},
         "SELECT IIF(TRIM(ChaveLogin) = '***' OR nome = 'x2', 1 , 0) AS resu FROM u"},
        {"SELECT ? , ?", {QVariant(), QDate(2026, 3, 10)}, "SELECT NULL , '2026-03-10'"},
    };
    for (const LogCase &c : cases)
        EXPECT_EQ(statementForLog(QString::fromUtf8(c.sql), c.params), QString::fromUtf8(c.shown)) << c.sql;
}

class RecordDebug : public test::DataFixture
{
protected:
    void SetUp() override
    {
        DataFixture::SetUp();
        // Registers RECORDDEBUG, XXDESCEND and CREATETEMP with the function registry.
        registerDataFunctions();
        exec(QStringLiteral("CREATE TABLE usuario(sr_recno INTEGER PRIMARY KEY, nome CHAR(10) NOT NULL DEFAULT '', "
                            "senha CHAR(20) NOT NULL DEFAULT '');"
                            "INSERT INTO usuario(nome, senha) VALUES ('ANA', 'segredo-ana'), ('BIA', 'segredo-bia');"));
        // Every debug line goes into `lines`, so a test can check what was logged.
        services().tests.debugLog = [this](const QString &line) { lines << line; };
    }
    void TearDown() override
    {
        // Logging is switched off again so that later tests start quiet.
        setRecordDebug(false);
        services().tests.debugLog = nullptr;
    }
    // Finds BIA, then changes her name and password.
    void locateAndUpdate()
    {
        TBQSADSRecords r(&ds);
        // The parameter is compared with senha, so the log must mask it.
        r.SetQuery(QStringLiteral("SELECT * FROM usuario WHERE senha <> ? ORDER BY nome"), {QStringLiteral("nenhuma")});
        ASSERT_TRUE(r.Open());
        ASSERT_TRUE(r.Locate(QStringLiteral("nome = ?"), {QStringLiteral("BIA")}));
        ASSERT_TRUE(r.Edit());
        r.FieldPut(QStringLiteral("nome"), QStringLiteral("BEA"));
        r.FieldPut(QStringLiteral("senha"), QStringLiteral("nova-senha"));
        ASSERT_TRUE(r.Update());
    }
    QStringList lines;
};

TEST_F(RecordDebug, OffByDefaultNothingIsLogged)
{
    // Called with no argument, RECORDDEBUG returns the current state, which is off by default.
    EXPECT_FALSE(FunctionRegistry::instance().call(QStringLiteral("RECORDDEBUG")).toBool());
    locateAndUpdate();
    EXPECT_TRUE(lines.isEmpty()) << lines.join(u'\n').toStdString();
}

TEST_F(RecordDebug, OnLocateAndUpdateAreLoggedWithTheirValuesAndNoSecret)
{
    // With an argument it sets the state and returns the new value.
    EXPECT_TRUE(FunctionRegistry::instance().call(QStringLiteral("RECORDDEBUG"), {Value(true)}).toBool());
    locateAndUpdate();
    // Only the Locate and the UPDATE are logged; Open writes nothing.
    ASSERT_EQ(lines.size(), 2) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("Locate: "))) << lines.at(0).toStdString();
    EXPECT_TRUE(lines.at(0).contains(QStringLiteral("nome = 'BIA'"))) << lines.at(0).toStdString();
    EXPECT_TRUE(lines.at(0).contains(QStringLiteral("senha <> '***'"))) << lines.at(0).toStdString();
    // The Locate line ends with the record found, row 2 in nome order.
    EXPECT_TRUE(lines.at(0).endsWith(QStringLiteral("registro 2"))) << lines.at(0).toStdString();
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("UPDATE "))) << lines.at(1).toStdString();
    EXPECT_TRUE(lines.at(1).contains(QStringLiteral("'BEA'"))) << lines.at(1).toStdString();
    // The UPDATE line also quotes the query the record set came from.
    EXPECT_TRUE(lines.at(1).contains(QStringLiteral("consulta: SELECT * FROM usuario"))) << lines.at(1).toStdString();
    for (const QString &line : lines) {
        EXPECT_FALSE(line.contains(QStringLiteral("nova-senha"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("nenhuma"))) << line.toStdString();
    }
    EXPECT_FALSE(FunctionRegistry::instance().call(QStringLiteral("RECORDDEBUG"), {Value(false)}).toBool());
}

TEST(DataFunctions, DescendingKeyAndTemporaryName)
{
    registerDataFunctions();
    const FunctionRegistry &f = FunctionRegistry::instance();
    // Each digit d becomes 9 minus d, so "00120" gives "99879" and keeps its length.
    EXPECT_EQ(f.call(QStringLiteral("XXDESCEND"), {Value(QStringLiteral("0123456789"))}).toText(),
              QStringLiteral("9876543210"));
    EXPECT_EQ(f.call(QStringLiteral("XXDESCEND"), {Value(QStringLiteral("00120"))}).toText(), QStringLiteral("99879"))
        << "same length, leading digits kept";
    services().tests.now = [] { return QDateTime(QDate(2026, 3, 10), QTime(9, 5, 7)); };
    // CREATETEMP appends the clock's time, as year, month, day, hour, minute and second digits, to
    // the prefix.
    EXPECT_EQ(f.call(QStringLiteral("CREATETEMP"), {Value(QStringLiteral("tmp"))}).toText(), QStringLiteral("tmp20260310090507"));
    services().tests.now = nullptr;
}

} // namespace
