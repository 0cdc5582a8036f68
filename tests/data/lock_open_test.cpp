// Table cursors open their tables shared or exclusively, as stations do.
#include "lock_fixture.h"

#include "data/locks/open_tb.h"
#include "data/locks/table_locks.h"
#include "data/tsql_query.h"

namespace tivra::test {
namespace {

class LockOpenTest : public LockFixture
{
protected:
    void SetUp() override
    {
        LockFixture::SetUp();
        exec(QStringLiteral("CREATE TABLE t (sr_recno INTEGER PRIMARY KEY, nome TEXT NOT NULL DEFAULT '');"
                            "INSERT INTO t(nome) VALUES ('a'), ('b');"));
    }
    std::unique_ptr<TDbfDataSet> cursor(const char *alias, bool exclusive)
    {
        auto c = std::make_unique<TDbfDataSet>(&ds, QStringLiteral("t"), QLatin1String(alias));
        c->lExclusive = exclusive;
        return c;
    }
};

TEST_F(LockOpenTest, AnExclusiveOpenIsRefusedWhileTheTableIsOpenElsewhere)
{
    auto shared = cursor("A", false);
    auto alsoShared = cursor("B", false);
    auto exclusive = cursor("C", true);
    ASSERT_TRUE(shared->Open());
    ASSERT_TRUE(alsoShared->Open());
    EXPECT_FALSE(exclusive->Open());
    EXPECT_FALSE(exclusive->IsOpen());
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_TRUE(errors.last().text.contains(QStringLiteral("com exclusividade"))) << errors.last().text.toStdString();

    shared->Close();
    EXPECT_FALSE(exclusive->Open()); // one shared open is still there
    alsoShared->Close();
    ASSERT_TRUE(exclusive->Open());
    errors.clear();
    EXPECT_FALSE(shared->Open());
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_TRUE(errors.last().text.contains(QStringLiteral("em uso exclusivo")));
    // Another station's exclusive open is refused as well.
    TableLocks station(tableLockPath(ds.connection().path(), QStringLiteral("t")));
    EXPECT_FALSE(station.openShared());
    exclusive->Close();
    EXPECT_TRUE(station.openExclusive());
    EXPECT_FALSE(shared->Open());
    station.releaseOpen();
    EXPECT_TRUE(shared->Open());
}

TEST_F(LockOpenTest, AnotherStationsOpenTableIsNotOpenedExclusivelyUntilItLeaves)
{
    auto exclusive = cursor("X", true);
    {
        Station other(QStringLiteral("hold"), ds.connection().path(), {QStringLiteral("1")});
        ASSERT_EQ(other.read(), QStringLiteral("locked")); // its cursor on t is open
        EXPECT_FALSE(exclusive->Open());
    } // closing its input ends the station, and its open with it
    ASSERT_TRUE(exclusive->Open());
    Station late(QStringLiteral("hold"), ds.connection().path(), {QStringLiteral("1")});
    // The late station cannot open the table: its cursor refuses, so it never gets to lock.
    EXPECT_EQ(late.read(), QStringLiteral("refused"));
}

TEST_F(LockOpenTest, CopyFieldsFromAQueryTakesTheRowAsRead)
{
    TSQLQuery source(&ds);
    source.cSelect = QStringLiteral("SELECT * FROM t ORDER BY sr_recno");
    ASSERT_TRUE(source.Open());
    source.Skip(1);
    source.FieldPut(source.FieldPos(QStringLiteral("nome")), QStringLiteral("editado"));
    auto target = cursor("D", false);
    ASSERT_TRUE(target->Open());
    target->Edit();
    COPIACAMPOS(source, *target);
    EXPECT_EQ(target->FieldGet(QStringLiteral("nome")).toString(), QStringLiteral("b"));
    COPIACAMPOS(source, *target, true);
    EXPECT_EQ(target->FieldGet(QStringLiteral("nome")).toString(), QStringLiteral("editado"));
    target->Cancel();
    source.Cancel();
}

} // namespace
} // namespace tivra::test
