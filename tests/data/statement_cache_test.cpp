/*
 * Checks a statement cache that hands out leases on prepared statements for a connection and SQL
 * text. The tests show three behaviours. A statement handed out again starts from its first row. A
 * failed preparation is not kept. A connection that was closed and reopened gets statements
 * prepared afresh. Each test ends by dropping produto, and the drop is expected to succeed, so no
 * ended lease or open cursor may still keep the table in use.
 */
#include "data/db/statement_cache.h"
#include "data/table_data_set.h"
#include "data_fixture.h"

using namespace tivra;

namespace {

class StatementCacheTest : public test::DataFixture
{
protected:
    void SetUp() override
    {
        DataFixture::SetUp();
        exec(QStringLiteral("CREATE TABLE produto(sr_recno INTEGER PRIMARY KEY, descri CHAR(10));"
                            "INSERT INTO produto(descri) VALUES ('A'), ('B'), ('C');"));
    }
    // Returns whether the drop ran; the tests use it to check that nothing cached still keeps
    // produto in use.
    bool dropTable() { return ds.connection().execScript(QStringLiteral("DROP TABLE produto")); }
};

TEST_F(StatementCacheTest, ALeftReadReadsNoMoreOnceItsLeaseEnds)
{
    db::StatementCache cache;
    const QString sql = QStringLiteral("SELECT descri FROM produto ORDER BY sr_recno");
    {
        // Only one row is stepped, so the statement is left in the middle of its result when this
        // lease ends.
        const db::StatementCache::Lease st = cache.get(ds.connection(), sql);
        ASSERT_EQ(st->step(), db::Statement::Step::Row);
        EXPECT_EQ(st->value(0), QStringLiteral("A"));
    }
    {
        const db::StatementCache::Lease again = cache.get(ds.connection(), sql);
        ASSERT_EQ(again->step(), db::Statement::Step::Row);
        // Reading 'A' again, not 'B', shows the statement was reset before it was handed out a
        // second time.
        EXPECT_EQ(again->value(0), QStringLiteral("A")) << "handed out from its start";
    }
    EXPECT_TRUE(dropTable()) << ds.GetError().toStdString();
}

TEST_F(StatementCacheTest, FailuresAreNotKeptAndAReopenedConnectionGetsNewStatements)
{
    db::StatementCache cache;
    const QString sql = QStringLiteral("SELECT count(*) FROM novo");
    // novo does not exist yet, so preparing fails; the temporary lease is checked and ends on this
    // line.
    EXPECT_FALSE(cache.get(ds.connection(), sql)->ok());
    exec(QStringLiteral("CREATE TABLE novo(x); INSERT INTO novo VALUES (1);"));
    {
        // The same SQL now prepares, so the failed statement was not kept under this text.
        const db::StatementCache::Lease st = cache.get(ds.connection(), sql);
        ASSERT_TRUE(st->ok());
        ASSERT_EQ(st->step(), db::Statement::Step::Row);
        EXPECT_EQ(st->value(0).toInt(), 1);
    }
    ds.connection().close();
    ASSERT_TRUE(ds.connection().open(dir.file(QStringLiteral("tivra.db"))));
    exec(QStringLiteral("INSERT INTO novo VALUES (2);"));
    // A count of 2, not 1, shows the statement reads the reopened connection and not one kept from
    // before the close.
    const db::StatementCache::Lease st = cache.get(ds.connection(), sql);
    ASSERT_TRUE(st->ok());
    ASSERT_EQ(st->step(), db::Statement::Step::Row);
    EXPECT_EQ(st->value(0).toInt(), 2);
}

// A table cursor keeps its reads prepared between moves, yet none of them holds the table.
TEST_F(StatementCacheTest, AnOpenCursorLeavesItsTableFreeBetweenMoves)
{
    TDbfDataSet cursor(&ds, QStringLiteral("produto"));
    ASSERT_TRUE(cursor.Open());
    cursor.Skip(1);
    EXPECT_EQ(cursor.RowNo(), 2);
    EXPECT_TRUE(cursor.DbGoto(3));
    EXPECT_EQ(cursor.RowNo(), 3);
    EXPECT_TRUE(cursor.RowValue(1, 1).isValid());
    // The cursor is still open here, yet the drop must succeed.
    EXPECT_TRUE(dropTable()) << ds.GetError().toStdString();
}

} // namespace
