/*
 * Checks that beginning a transaction marks the application busy and that closing it commits or
 * rolls back, clears the busy mark and tells the user in an alert whether the save worked. With
 * true, the begin also calls the acquire hook of services().lockServer, and the close calls its
 * release hook. SetUp creates table t. TearDown empties the lock-server hooks before the fixture's
 * own teardown.
 */
#include "base/services.h"
#include "lock_fixture.h"

#include "base/wait_busy.h"
#include "data/locks/transactions.h"

namespace tivra::test {
namespace {

class TransactionTest : public LockFixture
{
protected:
    void SetUp() override
    {
        LockFixture::SetUp();
        exec(QStringLiteral("CREATE TABLE t (sr_recno INTEGER PRIMARY KEY, nome TEXT)"));
    }
    void TearDown() override
    {
        // The lock test's hooks capture locals of its test body, so they must not be left
        // installed once that body has ended.
        services().lockServer = {};
        LockFixture::TearDown();
    }
    int rows() { return value(QStringLiteral("SELECT count(*) FROM t")).toInt(); }
};

TEST_F(TransactionTest, CloseCommitsOrRollsBackAndSaysSo)
{
    struct Case
    {
        bool success;
        const char *message;
        int rows;
    };
    // The row count carries over from one case to the next. The first case commits its insert
    // (count 1), and the second rolls its insert back, so the count stays 1.
    for (const Case c : {Case{true, "Gravado com sucesso", 1}, Case{false, "Erro ao gravar", 1}}) {
        ASSERT_TRUE(BQSBEGINTRANSACTION());
        EXPECT_TRUE(appBusy());
        ASSERT_TRUE(ds.Run(QStringLiteral("INSERT INTO t(nome) VALUES ('x')")));
        DialogScript dialogs;
        // The alert is expected to show the given text when the close succeeds, and "Erro ao
        // gravar" when it does not.
        dialogs.expect(DialogKind::Alert, QLatin1String(c.message));
        EXPECT_EQ(BQSCLOSETRANSACTION(c.success, QStringLiteral("Gravado com sucesso")), c.success);
        EXPECT_FALSE(appBusy());
        EXPECT_FALSE(ds.InTransaction());
        EXPECT_EQ(rows(), c.rows);
    }
}

TEST_F(TransactionTest, LockServerIsTakenAndReleasedAroundTheTransaction)
{
    int acquired = 0, released = 0;
    bool grant = true;
    services().lockServer = {[&] { ++acquired; return grant; }, [&] { ++released; }};

    ASSERT_TRUE(BQSBEGINTRANSACTION(true));
    // While a transaction is open, a second begin is refused, and the acquire hook is not called
    // again (acquired stays 1).
    EXPECT_FALSE(BQSBEGINTRANSACTION(true)); // one at a time
    EXPECT_TRUE(BQSCLOSETRANSACTION(true));
    EXPECT_EQ(acquired, 1);
    EXPECT_EQ(released, 1);

    // When the acquire hook refuses, the begin fails and leaves no transaction and no busy mark.
    // The release hook is not called for it, so released stays 1.
    grant = false;
    EXPECT_FALSE(BQSBEGINTRANSACTION(true));
    EXPECT_FALSE(ds.InTransaction());
    EXPECT_FALSE(appBusy());
    EXPECT_EQ(released, 1);
}

} // namespace
} // namespace tivra::test
