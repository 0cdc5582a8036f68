// Locks on a server are named from the database as the server names it: two stations that spell
// the server differently (the database's letter case, localhost or its address) hold the same
// record lock and the same import turn.
#include "base/services.h"
#include "data/locks/server_locks.h"
#include "data/locks/write_turn.h"
#include "server_fixture.h"

namespace tivra::test {
namespace {

TEST(ServerLockNames, StationsThatSpellTheServerDifferentlyMeetOnTheSameLocks)
{
    const db::ServerSettings a = freshServerDatabase();
    ASSERT_FALSE(a.database.isEmpty()) << MariaDbPeer::shared().error().toStdString();
    db::ServerSettings b = a;
    b.host = QStringLiteral("localhost");
    b.database = a.database.toUpper();
    ASSERT_NE(a.where(), b.where());
    db::Connection first, second;
    ASSERT_TRUE(first.open(a)) << first.lastError().message.toStdString();
    ASSERT_TRUE(second.open(b)) << second.lastError().message.toStdString();
    EXPECT_EQ(first.databaseIdentity(), second.databaseIdentity());

    ServerLocks held(first, QStringLiteral("lojas"));
    ServerLocks wanted(second, QStringLiteral("LOJAS"));
    ASSERT_TRUE(held.tryRecord(1));
    EXPECT_FALSE(wanted.tryRecord(1)) << "the record is held by the other station";
    EXPECT_TRUE(wanted.tryRecord(2)) << "another record is free";
    wanted.releaseRecord(2);
    ASSERT_TRUE(held.tryExclusive(ServerLocks::Lane::Open));
    EXPECT_FALSE(wanted.tryShared(ServerLocks::Lane::Open)) << "the table is held alone by the other station";
    held.releaseExclusive(ServerLocks::Lane::Open);
    held.releaseRecord(1);
    EXPECT_TRUE(wanted.tryRecord(1));
    wanted.releaseRecord(1);

    // The import's turn, the same way.
    services().tests.lockPause = [](int) {};
    LockRetry once;
    once.tries = 1;
    once.silentSeries = 1;
    WriteTurn turn(first, kImportJob);
    ASSERT_TRUE(turn.begin(once)) << first.lastError().message.toStdString();
    WriteTurn other(second, kImportJob);
    EXPECT_FALSE(other.begin(once));
    EXPECT_TRUE(other.busy());
    services().tests.lockPause = nullptr;
}

} // namespace
} // namespace tivra::test
