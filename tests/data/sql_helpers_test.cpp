/*
 * Tests the SQL helpers that scripts and templates use. They cover binding of ? markers and inline
 * insertion of <!> markers, literal quoting, and queries, runs and deletes on the main data
 * source. They also cover TSQLQuery reopening, DBQUERY copies into work areas, calls by registered
 * name, and holidays read from the main source. The HelpersTest fixture makes its own data source
 * the global main one, so the helpers that take no source reach it.
 */
#include "data/data_functions.h"
#include "data/holiday_reader.h"
#include "data/script_messages.h"
#include "data/sql_helpers.h"
#include "data/tsql_query.h"
#include "data_fixture.h"
#include "xbase/script_runner.h"

#include "base/base_functions.h"
#include "base/function_registry.h"
#include "base/runtime_error.h"
#include "base/services.h"

#include <QDate>

using namespace tivra;

namespace {

TEST(SqlHelpers, ConvertParamsBindsQuestionMarksAndWritesRawMarkers)
{
    // ? markers become bound values in order, and <!> markers take their value as raw SQL text,
    // which then leaves the bound list. Surplus values are ignored, a whole double such as 5.0 is
    // bound as qint64 5, and 2.5 stays a double.
    const struct
    {
        const char *what, *sql;
        QVariantList params;
        const char *out;
        QVariantList bound;
        // missing counts the markers left without a value: with one value for a ?, ? and <!> it is
        // 2.
        int missing;
    } cases[] = {
        {"text and date", "WHERE a = ? AND d = ?", {"x'y", QDate(2024, 1, 31)}, "WHERE a = ? AND d = ?",
         {"x'y", QDate(2024, 1, 31)}, 0},
        {"<!> before ?", "SELECT <!> FROM t WHERE c = ?", {"a, b", "001"}, "SELECT a, b FROM t WHERE c = ?", {"001"}, 0},
        {"? before <!>", "WHERE c = ? ORDER BY <!>", {"001", "nome"}, "WHERE c = ? ORDER BY nome", {"001"}, 0},
        {"logical, number, empty date", "VALUES (?, ?, ?, ?)", {true, 5.0, 2.5, QDate()}, "VALUES (?, ?, ?, ?)",
         {true, qint64(5), 2.5, QDate()}, 0},
        {"surplus ignored", "WHERE a = ? AND b = ?", {1, 2, 3}, "WHERE a = ? AND b = ?", {1, 2}, 0},
        {"missing reported", "WHERE a = ? AND b = ? AND c = <!>", {1}, "WHERE a = ? AND b = ? AND c = <!>", {1}, 2},
        {"? in a literal is no marker", "WHERE a = 'why?' AND b = ?", {"v"}, "WHERE a = 'why?' AND b = ?", {"v"}, 0},
        {"? in an inserted text is no marker", "WHERE <!> AND b = ?", {"x = 'a?'", 7}, "WHERE x = 'a?' AND b = ?", {7}, 0},
    };
    for (const auto &c : cases) {
        const sql::BoundSql b = sql::convertParams(QString::fromUtf8(c.sql), c.params);
        EXPECT_EQ(b.sql, QString::fromUtf8(c.out)) << c.what;
        EXPECT_EQ(b.params, c.bound) << c.what;
        EXPECT_EQ(b.missing, c.missing) << c.what;
    }
    // CONVERTEPARAMS writes every value inline instead: quotes doubled, the date as quoted ISO
    // text, and false as 0.
    EXPECT_EQ(CONVERTEPARAMS(QStringLiteral("WHERE a = ? AND d = ? AND l = ?"), {QStringLiteral("O'Neil"), QDate(2024, 1, 31), false}),
              QStringLiteral("WHERE a = 'O''Neil' AND d = '2024-01-31' AND l = 0"));
}

// BQSPARSE writes texts in unquoted, dates quoted, and leaves a "?" inside a literal alone.
TEST(SqlHelpers, PlainParametersForDisplayTexts)
{
    const struct
    {
        const char *sql;
        QVariantList params;
        const char *out;
    } cases[] = {
        {"WHERE a = ? AND d = ?", {"x'y", QDate(2024, 1, 31)}, "WHERE a = x'y AND d = '2024-01-31'"},
        {"WHERE a = '?' AND n = ? AND l = ?", {2.5, true}, "WHERE a = '?' AND n = 2.5 AND l = 1"},
        {"WHERE a = ? AND b = ?", {"only"}, "WHERE a = only AND b = ?"},
    };
    // A marker without a value stays as ?, and true is written as 1.
    for (const auto &c : cases)
        EXPECT_EQ(BQSPARSE(QString::fromUtf8(c.sql), c.params), QString::fromUtf8(c.out)) << c.sql;
}

TEST(SqlHelpers, LiteralsForTextsDatesAndNumbers)
{
    // A text already wrapped in quotes with none inside passes as is, while "'x' OR '1'='1'" has
    // every quote doubled and is wrapped again. Dates come out as dd/MM/yyyy, and an empty date as
    // a blank mask.
    const struct
    {
        QVariant in;
        const char *out;
    } cases[] = {
        {QVariant(), "''"},
        {QStringLiteral(""), "''"},
        {QStringLiteral("'abc'"), "'abc'"},
        {QStringLiteral("d'agua"), "'d''agua'"},
        {QStringLiteral("'x' OR '1'='1'"), "'''x'' OR ''1''=''1'''"},
        {12.5, "12.5"},
        {QDate(2024, 1, 31), "'31/01/2024'"},
        {QDate(), "'  /  /    '"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QUOTESTR(c.in), QString::fromUtf8(c.out)) << c.out;
    // DATETOSQL quotes an ISO date, TOSQLDATA with false leaves the quotes off, and an empty date
    // gives zeros in both.
    EXPECT_EQ(DATETOSQL(QDate(2024, 1, 31)), QStringLiteral("'2024-01-31'"));
    EXPECT_EQ(TOSQLDATA(QDate(2024, 1, 31), false), QStringLiteral("2024-01-31"));
    EXPECT_EQ(DATETOSQL(QDate()), QStringLiteral("'0000-00-00'"));
    EXPECT_EQ(TOSQLDATA(QDate(), false), QStringLiteral("0000-00-00"));
}

class HelpersTest : public test::DataFixture
{
protected:
    void SetUp() override
    {
        DataFixture::SetUp();
        // services() is shared by every test, so the fixture's ds is set here and cleared in
        // TearDown.
        services().mainDataSource = &ds;
        // nome is CHAR(10), which is why names come back padded to ten characters, and the second
        // row has no date and limite 0.
        exec(QStringLiteral("CREATE TABLE lojas(sr_recno INTEGER PRIMARY KEY, codigo CHAR(4), nome CHAR(10),"
                            " limite NUMERIC(8,2) NOT NULL DEFAULT 0, dtcad DATE);"
                            "INSERT INTO lojas(codigo, nome, limite, dtcad) VALUES ('0001', 'CENTRO', 10, '2024-01-31'),"
                            " ('0002', 'BAIRRO', 0, NULL);"));
    }
    void TearDown() override
    {
        // ds is owned by the fixture and is destroyed after each test, so the global pointers are
        // cleared, including the holiday hook that one test installs.
        services().mainDataSource = nullptr;
        services().holidays = nullptr;
    }
};

TEST_F(HelpersTest, QueriesOnTheMainDataSource)
{
    auto q = MYQUERY(QStringLiteral("SELECT * FROM lojas WHERE dtcad = ?"), {QDate(2024, 1, 31)});
    ASSERT_TRUE(q->IsOpen());
    EXPECT_EQ(q->RowCount(), 1);
    EXPECT_EQ(q->FieldGet(QStringLiteral("nome")).toString(), QStringLiteral("CENTRO    "));

    // No row matches, so the given default 7 comes back, and without a default the result here is
    // 0.0.
    EXPECT_EQ(MYQUERYVALUE(QStringLiteral("SELECT limite FROM lojas WHERE codigo = ?"), {QStringLiteral("9999")}, 7),
              QVariant(7));
    EXPECT_EQ(MYQUERYVALUE(QStringLiteral("SELECT limite FROM lojas WHERE codigo = ?"), {QStringLiteral("9999")}),
              QVariant(0.0));
    // QUERYVALUE builds the SELECT from table, expression and condition, and LOJAS finds the
    // lower-case table.
    EXPECT_EQ(QUERYVALUE(QStringLiteral("LOJAS"), QStringLiteral("count(*)"), QStringLiteral("limite > ?"), {5}),
              QVariant(qint64(1)));
    EXPECT_EQ(MYVALUE(QStringLiteral("lojas"), QStringLiteral("nome"), QStringLiteral("0002")).toString(),
              QStringLiteral("BAIRRO    "));
    EXPECT_TRUE(BUSCAREGISTRO(QStringLiteral("lojas"), QStringLiteral("codigo = ?"), {}, {QStringLiteral("0001")}));
    // The columns are listed with the alias prefix and without sr_recno.
    EXPECT_EQ(CAMPOSNATABELA(QStringLiteral("lojas"), QStringLiteral("l")), QStringLiteral("l.codigo,l.nome,l.limite,l.dtcad"));

    // Two markers but one value: MYRUN runs nothing and records the missing count in the fixture's
    // errors, so the MYDELETE that follows leaves one row.
    EXPECT_FALSE(MYRUN(QStringLiteral("DELETE FROM lojas WHERE codigo = ? AND nome = ?"), {QStringLiteral("0001")}));
    EXPECT_TRUE(errors.last().text.startsWith(QStringLiteral("Faltam 1 parâmetro(s)")));
    EXPECT_TRUE(MYDELETE(QStringLiteral("lojas"), QStringLiteral("codigo = ?"), {QStringLiteral("0001")}));
    EXPECT_EQ(MYQUERYVALUE(QStringLiteral("SELECT count(*) FROM lojas")), QVariant(qint64(1)));
}

// MDATASOURCE() answers the main data source to scripts: passed to the helpers, or sent its own
// messages.
TEST_F(HelpersTest, ScriptsReachTheMainDataSource)
{
    // Both registrations are needed: the first gives MDATASOURCE and GETADS, the second the Query,
    // QueryValue and Run messages sent to the source.
    registerDataFunctions();
    registerScriptDataMessages();
    xbase::ScriptRunner runner;
    const xbase::ScriptOutcome out = runner.run(QStringLiteral(
        "FUNCTION f()\nLOCAL ds := MDATASOURCE(), q\nq := ds:Query('SELECT nome FROM lojas ORDER BY codigo')\n"
        "RETURN {VALTYPE(ds), ds:QueryValue('SELECT count(*) FROM lojas WHERE limite > ?', {5}), ds:lConnected(), "
        "ALLTRIM(q:FieldGet(1)), ds:Run('DELETE FROM lojas WHERE codigo = ?', {'0002'}), "
        "ds:QueryValue('SELECT count(*) FROM lojas'), VALTYPE(GETADS())}\n"),
        QStringLiteral("f"));
    ASSERT_TRUE(out.ok) << out.error.toStdString() << " line " << out.line;
    const ValueList &got = out.result.list();
    ASSERT_EQ(got.size(), 7);
    EXPECT_EQ(got.at(0).toText(), QStringLiteral("O"));
    // Only CENTRO has limite above 5. After Run deletes 0002 the count is 1 again, at index 5.
    EXPECT_EQ(got.at(1).toNumber(), 1);
    EXPECT_TRUE(got.at(2).toBool());
    EXPECT_EQ(got.at(3).toText(), QStringLiteral("CENTRO"));
    EXPECT_TRUE(got.at(4).toBool());
    EXPECT_EQ(got.at(5).toNumber(), 1);
    EXPECT_EQ(got.at(6).toText(), QStringLiteral("O"));
}

TEST_F(HelpersTest, QueryReopensWithParametersAndRefusesAfterFree)
{
    TSQLQuery q; // no data source: takes the main one
    q.cSelect = QStringLiteral("SELECT codigo FROM lojas ORDER BY codigo");
    ASSERT_TRUE(q.Open());
    EXPECT_EQ(q.DataSource(), &ds);
    EXPECT_EQ(q.RowCount(), 2);
    // ReOpen with new SQL and values replaces the old statement, and ReOpen without arguments
    // reruns that last statement with its values, so the count stays 1.
    ASSERT_TRUE(q.ReOpen(QStringLiteral("SELECT codigo FROM lojas WHERE dtcad = ?"), {QDate(2024, 1, 31)}));
    EXPECT_EQ(q.RowCount(), 1);
    ASSERT_TRUE(q.ReOpen());
    EXPECT_EQ(q.RowCount(), 1);
    int resets = 0;
    // Filter resets the rows once, and since no codigo is "nada", no record remains.
    QObject::connect(&q, &TDataSet::rowsReset, [&] { ++resets; });
    q.Filter(QStringLiteral("codigo = ?"), {QStringLiteral("nada")});
    EXPECT_EQ(resets, 1);
    EXPECT_FALSE(q.HasRecords());
    q.Free();
    // After Free the query refuses to reopen and throws instead.
    EXPECT_THROW(q.ReOpen(), RuntimeError);
}

TEST_F(HelpersTest, CargoIsTheFieldWhenThereIsOne)
{
    // When the table has a cargo column, Cargo() reads it (CHAR(5), so padded), and otherwise it
    // returns what SetCargo stored.
    exec(QStringLiteral("CREATE TABLE c(sr_recno INTEGER PRIMARY KEY, cargo CHAR(5)); INSERT INTO c(cargo) VALUES ('abc')"));
    auto with = MYQUERY(QStringLiteral("SELECT * FROM c"));
    EXPECT_EQ(with->Cargo().toString(), QStringLiteral("abc  "));
    auto without = MYQUERY(QStringLiteral("SELECT * FROM lojas"));
    without->SetCargo(42);
    EXPECT_EQ(without->Cargo(), QVariant(42));
}

TEST_F(HelpersTest, DbQueryCopiesRowsUnderTheAlias)
{
    // DBQUERY copies the rows into a work area under the alias, which is then found in lower case
    // too.
    ASSERT_TRUE(DBQUERY(QStringLiteral("SELECT * FROM lojas ORDER BY codigo"), QStringLiteral("TEMPLOJ")));
    auto area = ds.workAreas().find(QStringLiteral("temploj"));
    ASSERT_TRUE(area);
    EXPECT_EQ(area->FieldPos(QStringLiteral("NOME")), 2); // 0-based, after the copy's own sr_recno and codigo
    int rows = 0;
    for (area->GoTop(); !area->Eof(); area->Skip())
        ++rows;
    EXPECT_EQ(rows, 2);
    // The copy creates no temporary table in the SQLite session.
    EXPECT_EQ(ds.QueryValue(QStringLiteral("SELECT count(*) FROM sqlite_temp_master")), QVariant(qint64(0))) << "no table of the session";
    // Numbered as the other cursors, the same number when the template reads again.
    const int number = ds.workAreas().numberOf(QStringLiteral("TEMPLOJ"));
    EXPECT_GE(number, 600);
    // Reusing the alias in any case keeps the work area's number.
    ASSERT_TRUE(DBQUERY(QStringLiteral("SELECT codigo FROM lojas"), QStringLiteral("temploj")));
    EXPECT_EQ(ds.workAreas().numberOf(QStringLiteral("TEMPLOJ")), number);
    // An alias that is not a plain name and a statement that is not a SELECT are both refused, and
    // lojas keeps both rows and its table.
    EXPECT_FALSE(DBQUERY(QStringLiteral("SELECT 1"), QStringLiteral("x; DROP TABLE lojas")));
    EXPECT_FALSE(DBQUERY(QStringLiteral("DELETE FROM lojas"), QStringLiteral("APAGA")));
    EXPECT_EQ(ds.QueryValue(QStringLiteral("SELECT count(*) FROM lojas")), QVariant(qint64(2)));
    EXPECT_TRUE(ds.connection().hasTable(QStringLiteral("lojas")));
}

} // namespace

namespace {

TEST_F(HelpersTest, ScriptsCallTheHelpersByName)
{
    registerDataFunctions();
    FunctionRegistry &f = FunctionRegistry::instance();
    // Registered names are matched regardless of case, and a list value carries the query's
    // parameters.
    EXPECT_EQ(f.call(QStringLiteral("myqueryvalue"),
                     {Value(QStringLiteral("SELECT nome FROM lojas WHERE codigo = ?")),
                      Value(ValueList{Value(QStringLiteral("0002"))})})
                  .toText(),
              QStringLiteral("BAIRRO    "));
    EXPECT_EQ(f.callFromTemplate(QStringLiteral("DateToSQL"), {Value(QDate(2024, 2, 1))}).toText(),
              QStringLiteral("'2024-02-01'"));
    // MYRUN is registered but cannot be called from templates.
    EXPECT_FALSE(f.reachableFromTemplates(QStringLiteral("MYRUN")));
    EXPECT_EQ(f.call(QStringLiteral("BqsParse"), {Value(QStringLiteral("WHERE c = ?")), Value(ValueList{Value(7)})})
                  .toText(),
              QStringLiteral("WHERE c = 7"));
    // MYQUERY returns an object wrapping an open TSQLQuery, and QCLOSE closes that same query.
    const Value q = f.call(QStringLiteral("MYQUERY"), {Value(QStringLiteral("SELECT * FROM lojas"))});
    auto query = std::dynamic_pointer_cast<TSQLQuery>(q.toObject());
    ASSERT_TRUE(query);
    EXPECT_TRUE(query->IsOpen());
    f.call(QStringLiteral("QCLOSE"), {q});
    EXPECT_FALSE(query->IsOpen());
}

// ISFERIADO by name reads the Feriados table of the main source; without the table, or once the
// source is gone, nothing is a holiday.
TEST_F(HelpersTest, HolidaysComeFromTheMainSource)
{
    registerBaseFunctions();
    services().holidays = [](const Value &) { return mainSourceHolidays(); }; // as the program wires it
    FunctionRegistry &f = FunctionRegistry::instance();
    const auto holiday = [&](const QDate &d) { return f.call(QStringLiteral("ISFERIADO"), {Value(d)}).toBool(); };
    // Before the Feriados table exists, no date is a holiday.
    EXPECT_FALSE(holiday(QDate(2024, 12, 25)));
    // An empty ano makes 25/12 a holiday in every year, while 13/02 counts only in 2024.
    exec(QStringLiteral("CREATE TABLE Feriados(sr_recno INTEGER PRIMARY KEY, dia CHAR(2), mes CHAR(2),"
                        " ano CHAR(4), npadrao NUMERIC(1,0));"
                        "INSERT INTO Feriados(dia, mes, ano, npadrao) VALUES ('25', '12', '', 1),"
                        " ('13', '02', '2024', 2);"));
    const struct
    {
        QDate date;
        bool expected;
    } cases[] = {
        {QDate(1999, 12, 25), true}, // every year
        {QDate(2024, 2, 13), true},  // its own year
        {QDate(2025, 2, 13), false}, // another year
        {QDate(2024, 12, 24), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(holiday(c.date), c.expected) << c.date.toString(Qt::ISODate).toStdString();
    // With the main source gone, even 25/12 is no longer a holiday.
    services().mainDataSource = nullptr;
    EXPECT_FALSE(holiday(QDate(2024, 12, 25)));
}

} // namespace
