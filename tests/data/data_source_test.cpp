/*
 * Checks the SQL side of TBQSADSDataSource against a typed produto table. It covers how QueryArray
 * describes and pads columns, and how failing calls return false or empty results while reporting
 * through the fixture's error list and holding no read lock. It also covers how ExecuteQuery opens
 * numbered work areas while Run opens none, how values are bound rather than pasted, how a text of
 * several statements runs all or nothing, and how temporary tables and a transaction are shared by
 * a copied source.
 */
#include "data/data_source.h"
#include "data/db/database.h"
#include "data_fixture.h"

#include <QDate>

using namespace tivra;

namespace {

class DataSourceTest : public test::DataFixture
{
protected:
    void SetUp() override
    {
        DataFixture::SetUp();
        // The columns cover the character, numeric, date, logical and memo kinds. The second row
        // has a NULL date and zero values, so empty cases are read too.
        exec(QStringLiteral(
            "CREATE TABLE produto(sr_recno INTEGER PRIMARY KEY, ccdprod CHAR(6) COLLATE RTRIM NOT NULL DEFAULT '',"
            " descri CHAR(20) COLLATE RTRIM NOT NULL DEFAULT '', preco NUMERIC(12,2) NOT NULL DEFAULT 0,"
            " qtd NUMERIC(5,0) NOT NULL DEFAULT 0, dtcad DATE, ativo LOGICAL NOT NULL DEFAULT 0, obs TEXT NOT NULL DEFAULT '');"
            "INSERT INTO produto(ccdprod, descri, preco, qtd, dtcad, ativo, obs) VALUES"
            " ('000001', 'CAFE', 12.5, 3, '2024-01-31', 1, 'forte'), ('000002', 'LEITE', 4, 0, NULL, 0, '');"));
    }
};

TEST_F(DataSourceTest, QueryArrayDescribesAndPadsColumns)
{
    bool ok = false;
    const sql::Result r = ds.QueryArray(
        QStringLiteral("SELECT ccdprod, descri, preco, qtd, dtcad, ativo, obs, sr_recno,"
                       " descri || '!' AS marca, count(*) OVER () AS n FROM produto ORDER BY sr_recno"),
        {}, &ok);
    ASSERT_TRUE(ok);
    // Table columns take their declared type and size. The expression column marca is sized by its
    // longest value: LEITE! is 6 long, so CAFE! is padded to "CAFE! ". The window count comes back
    // as N of length 20 holding qint64.
    const struct
    {
        const char *name, *type;
        int length, decimals;
        QVariant first, second;
    } cases[] = {
        {"ccdprod", "C", 6, 0, QStringLiteral("000001"), QStringLiteral("000002")},
        {"descri", "C", 20, 0, QStringLiteral("CAFE").leftJustified(20), QStringLiteral("LEITE").leftJustified(20)},
        {"preco", "N", 12, 2, 12.5, 4.0},
        {"qtd", "N", 5, 0, 3.0, 0.0},
        {"dtcad", "D", 8, 0, QDate(2024, 1, 31), QDate()},
        {"ativo", "L", 1, 0, true, false},
        {"obs", "M", 10, 0, QStringLiteral("forte"), QStringLiteral("")},
        {"sr_recno", "I", 10, 0, qint64(1), qint64(2)},
        {"marca", "C", 6, 0, QStringLiteral("CAFE! "), QStringLiteral("LEITE!")},
        {"n", "N", 20, 0, qint64(2), qint64(2)},
    };
    ASSERT_EQ(r.columns.size(), int(std::size(cases)));
    ASSERT_EQ(r.rows.size(), 2);
    for (int i = 0; i < r.columns.size(); ++i) {
        const auto &c = cases[i];
        const sql::Column &col = r.columns.at(i);
        EXPECT_EQ(col.name, QString::fromLatin1(c.name));
        EXPECT_EQ(col.type, QString::fromLatin1(c.type)) << c.name;
        EXPECT_EQ(col.length, c.length) << c.name;
        EXPECT_EQ(col.decimals, c.decimals) << c.name;
        EXPECT_EQ(r.rows.at(0).at(i), c.first) << c.name;
        EXPECT_EQ(r.rows.at(1).at(i), c.second) << c.name;
    }
    // Only a column read straight from a table carries its table name; the expression column has
    // none.
    EXPECT_EQ(r.columns.at(1).table, QStringLiteral("produto"));
    const char *basic[] = {"C", "C", "N", "N", "D", "L", "M", "N", "C", "N"};
    for (int i = 0; i < r.columns.size(); ++i)
        EXPECT_EQ(r.columns.at(i).basicType(), QString::fromLatin1(basic[i])) << i;
    EXPECT_TRUE(r.columns.at(8).table.isEmpty());
}

TEST_F(DataSourceTest, FailingStatementAnswersFalseReportsAndLeavesNothingOpen)
{
    // The count taken beforehand shows the failed ExecuteQuery leaves no work area behind.
    const int areasBefore = ds.workAreas().count();
    QString alias = QStringLiteral("BROKEN");
    EXPECT_FALSE(ds.ExecuteQuery(QStringLiteral("SELECT nada FROM produto"), &alias));
    EXPECT_FALSE(ds.Run(QStringLiteral("UPDATE produto SET x = 1")));
    bool ok = true;
    EXPECT_TRUE(ds.QueryArray(QStringLiteral("SELECT * FROM ausente"), {}, &ok).rows.isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_FALSE(ds.QueryValue(QStringLiteral("SELECT 1/0 FROM ausente")).isValid());
    // Each of the four failures adds exactly one error. The text holds SQLite's message followed
    // by "\r\nSQL: " and the statement, and the statement field holds the statement alone.
    ASSERT_EQ(errors.size(), 4);
    EXPECT_TRUE(errors.at(0).text.contains(QStringLiteral("no such column: nada")));
    EXPECT_TRUE(errors.at(0).text.endsWith(QStringLiteral("\r\nSQL: SELECT nada FROM produto")));
    EXPECT_EQ(errors.at(1).statement, QStringLiteral("UPDATE produto SET x = 1"));
    EXPECT_EQ(ds.workAreas().count(), areasBefore);
    EXPECT_FALSE(ds.workAreas().isOpen(alias));
    // No statement is left holding a read lock: another station may write at once.
    db::Connection other;
    ASSERT_TRUE(other.open(dir.file(QStringLiteral("tivra.db")), 0));
    db::Transaction tx(other, db::TxMode::Exclusive);
    EXPECT_TRUE(tx.ok()) << other.lastError().message.toStdString();
}

TEST_F(DataSourceTest, QueriesGetTheirOwnAreasAndRunLeavesNone)
{
    QString a1, a2;
    int n1 = 0, n2 = 0;
    ASSERT_TRUE(ds.ExecuteQuery(QStringLiteral("SELECT * FROM produto"), &a1, &n1));
    ASSERT_TRUE(ds.ExecuteQuery(QStringLiteral("SELECT * FROM produto"), &a2, &n2));
    // Query areas are named ADSSQL followed by a number that counts up from 600, and the third
    // argument returns that number.
    EXPECT_EQ(a1, QStringLiteral("ADSSQL600"));
    EXPECT_EQ(a2, QStringLiteral("ADSSQL601"));
    EXPECT_EQ(n2, 601);
    auto cursor = ds.workAreas().find(a1);
    ASSERT_TRUE(cursor);
    // A query's area moves like a cursor: fields are found by upper-case name, and skipping past
    // both rows reaches Eof.
    cursor->GoTop();
    EXPECT_EQ(cursor->FieldGet(cursor->FieldPos(QStringLiteral("CCDPROD"))), QStringLiteral("000001"));
    cursor->Skip(2);
    EXPECT_TRUE(cursor->Eof());

    // Run opens no area and keeps the selected one.
    ds.workAreas().select(a1);
    const int before = ds.workAreas().count();
    EXPECT_TRUE(ds.Run(QStringLiteral("DELETE FROM produto WHERE ccdprod = ?"), {QStringLiteral("000002")}));
    EXPECT_EQ(ds.workAreas().count(), before);
    EXPECT_EQ(ds.workAreas().selected(), a1);
    EXPECT_EQ(ds.QueryValue(QStringLiteral("SELECT count(*) FROM produto")), qint64(1));
}

TEST_F(DataSourceTest, ValuesAreBoundNeverPasted)
{
    // Quotes, a semicolon, a comment mark and a question mark all reach the column unchanged only
    // if the text is bound as a value.
    const QString nasty = QStringLiteral("');DROP TABLE a;--\"?"); // within the field's 20
    ASSERT_TRUE(ds.Run(QStringLiteral("INSERT INTO produto(ccdprod, descri, dtcad) VALUES (?, ?, ?)"),
                       {QStringLiteral("000009"), nasty, QDate()}));
    // After the two seeded rows, the insert's row number is 3.
    EXPECT_EQ(ds.InsertID(), 3);
    const QVariantList row = ds.QueryRow(QStringLiteral("SELECT descri, dtcad FROM produto WHERE sr_recno = ?"),
                                         {ds.InsertID()});
    ASSERT_EQ(row.size(), 2);
    EXPECT_EQ(row.at(0).toString().trimmed(), nasty);
    // An empty QDate is stored as NULL and reads back as an empty QDate, which makes two NULL
    // dates with LEITE's.
    EXPECT_EQ(row.at(1), QDate());
    EXPECT_EQ(ds.QueryValue(QStringLiteral("SELECT count(*) FROM produto WHERE dtcad IS NULL")), qint64(2));
}

TEST_F(DataSourceTest, SeveralStatementsInOneTextAreAllOrNothing)
{
    // The second statement fails, so the first insert is undone too and the count stays at 2.
    EXPECT_FALSE(ds.Execute(QStringLiteral(
        "INSERT INTO produto(ccdprod) VALUES ('000003'); INSERT INTO ausente VALUES (1)")));
    EXPECT_EQ(ds.QueryValue(QStringLiteral("SELECT count(*) FROM produto")), qint64(2));
    // The '#' before the table name is dropped, so #tmp is read back as tmp. The double-quoted
    // "abc" is stored as text.
    EXPECT_TRUE(ds.Execute(QStringLiteral(
        "CREATE TABLE #tmp (a CHAR(3)); INSERT INTO #tmp VALUES (\"abc\")")));
    EXPECT_EQ(ds.QueryValue(QStringLiteral("SELECT a FROM tmp")), QStringLiteral("abc"));
}

TEST_F(DataSourceTest, TemporaryTablesAndTransactions)
{
    // The temporary table is listed in aTemps in upper case with its '#', but it is created
    // without the '#'.
    ASSERT_TRUE(ds.CreateTemporaryTable(QStringLiteral("CREATE TABLE #lista (c CHAR(2))"), QStringLiteral("#lista")));
    EXPECT_EQ(ds.aTemps, QStringList{QStringLiteral("#LISTA")});
    EXPECT_TRUE(ds.connection().hasTable(QStringLiteral("lista")));
    EXPECT_TRUE(ds.DropTemporaryTable(QStringLiteral("#lista")));
    EXPECT_FALSE(ds.hasTemporaryTable());
    EXPECT_FALSE(ds.connection().hasTable(QStringLiteral("lista")));

    // The copy shares ds's connection, so a transaction begun on the copy shows on ds, and its
    // rollback restores both rows.
    TBQSADSDataSource window(ds); // a window's own handle: same connection, same transaction
    ASSERT_TRUE(window.BeginTrans());
    EXPECT_TRUE(ds.InTransaction());
    ASSERT_TRUE(window.Run(QStringLiteral("DELETE FROM produto")));
    ASSERT_TRUE(window.RollBackTrans());
    EXPECT_EQ(ds.QueryValue(QStringLiteral("SELECT count(*) FROM produto")), qint64(2));
}

} // namespace
