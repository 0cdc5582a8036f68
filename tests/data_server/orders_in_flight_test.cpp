// The record of order files in flight lives in the installation's database, on a server too.
#include "comm/order_in_flight.h"
#include "server_fixture.h"

namespace tivra::test {
namespace {

TEST(ServerOrdersInFlight, AFileAndItsRequestsAreRecordedThenMarkedSent)
{
    ASSERT_TRUE(MariaDbPeer::shared().ok()) << MariaDbPeer::shared().error().toStdString();
    db::Connection c;
    ASSERT_TRUE(c.open(freshServerDatabase())) << c.lastError().message.toStdString();
    // A minimal solicit table with one request: code 0000000007 for store 000101, at status 0.
    ASSERT_TRUE(c.execScript(QStringLiteral("CREATE TABLE solicit (sr_recno INTEGER PRIMARY KEY, CODIGO CHAR(10), CCDFIC CHAR(6), "
                                            "STATUS INTEGER); INSERT INTO solicit VALUES (1, '0000000007', '000101', 0)")));
    ASSERT_TRUE(ensureInFlightTable(c)) << c.lastError().message.toStdString();
    OrderBatchFile file;
    file.fileName = QStringLiteral("0001010000000007.PED");
    file.store.code = QStringLiteral("000101");
    // The file's one request points at record 1, the row inserted above.
    file.requests.append(OrderRequest{1, QStringLiteral("0000000007"), {}, 0, {}, {}});
    ASSERT_TRUE(recordInFlight(c, file)) << c.lastError().message.toStdString();
    EXPECT_EQ(filesInFlight(c), QStringList{file.fileName});
    // Appended to WHERE, the condition must exclude the request now recorded in flight, so the
    // count is 0.
    db::Statement pending(c, QStringLiteral("SELECT count(*) FROM solicit WHERE ") + notInFlightCondition());
    ASSERT_EQ(pending.step(), db::Statement::Step::Row) << c.lastError().message.toStdString();
    EXPECT_EQ(pending.value(0).toInt(), 0) << "its request goes by no route while in flight";
    // Marking the file sent clears it from the in-flight list and sets its request's STATUS from 0
    // to 1.
    ASSERT_TRUE(markInFlightSent(c, file.fileName)) << c.lastError().message.toStdString();
    EXPECT_TRUE(filesInFlight(c).isEmpty());
    db::Statement status(c, QStringLiteral("SELECT STATUS FROM solicit"));
    ASSERT_EQ(status.step(), db::Statement::Step::Row);
    EXPECT_EQ(status.value(0).toInt(), 1);
}

} // namespace
} // namespace tivra::test
