/*
 * Two tests of a lost server link. The first kills the connection's own server session between an
 * insert and its commit. It expects the commit to fail as unreachable, with a message naming the
 * database, and the transaction guard to roll back with no transaction left open. A second
 * connection checks that nothing was kept. The second test opens a port where nothing listens and
 * expects the same unreachable error, naming host, port and database.
 */
#include "server_fixture.h"

namespace tivra::test {
namespace {

// The link to the server is cut in the middle of a save: nothing is kept, the message says the
// server could not be reached, and the connection knows no transaction is open any more.
TEST(ServerLink, LinkCutMidSaveRollsBackAndSaysTheServerCouldNotBeReached)
{
    ASSERT_TRUE(MariaDbPeer::shared().ok()) << MariaDbPeer::shared().error().toStdString();
    const db::ServerSettings settings = freshServerDatabase();
    // other is a second connection, used to read the table once c has been cut.
    db::Connection c, other;
    ASSERT_TRUE(c.open(settings)) << c.lastError().message.toStdString();
    ASSERT_TRUE(other.open(settings));
    ASSERT_TRUE(c.execScript(QStringLiteral("CREATE TABLE pedido (sr_recno BIGINT AUTO_INCREMENT PRIMARY KEY, codigo "
                                            "VARCHAR(8) NOT NULL DEFAULT '') ENGINE=InnoDB")));
    // The server's id for c's session is what KILL needs; reset releases the statement before the
    // transaction begins.
    db::Statement id(c, QStringLiteral("SELECT CONNECTION_ID()"));
    ASSERT_EQ(id.step(), db::Statement::Step::Row);
    const qint64 linkId = id.value(0).toLongLong();
    id.reset();
    {
        db::Transaction tx(c, db::TxMode::Immediate);
        ASSERT_TRUE(tx.ok());
        db::Statement insert(c, QStringLiteral("INSERT INTO pedido (codigo) VALUES (?1)"));
        ASSERT_TRUE(insert.bind(1, QStringLiteral("000001")) && insert.exec());
        // The kill goes through the shared peer's own link, so c is cut from outside, after the
        // insert and before the commit.
        ASSERT_TRUE(MariaDbPeer::shared().sql(QStringLiteral("KILL %1;").arg(linkId)));
        EXPECT_FALSE(tx.commit());
        EXPECT_TRUE(c.lastError().isUnreachable()) << c.lastError().code;
        EXPECT_TRUE(c.lastError().message.contains(QStringLiteral("Não foi possível alcançar o servidor")))
            << c.lastError().message.toStdString();
        EXPECT_TRUE(c.lastError().message.contains(settings.database)) << "names the database";
    }
    // The guard's scope ended at the closing brace, so its rollback has run and the connection
    // must count no open transaction.
    EXPECT_EQ(c.transactionDepth(), 0);
    EXPECT_TRUE(c.lastError().isUnreachable()) << "the guard's rollback keeps the message to tell";
    db::Statement count(other, QStringLiteral("SELECT COUNT(*) FROM pedido"));
    ASSERT_EQ(count.step(), db::Statement::Step::Row);
    EXPECT_EQ(count.value(0).toLongLong(), 0) << "the half-made save was rolled back";
    // A new connection works again.
    db::Connection again;
    EXPECT_TRUE(again.open(settings)) << again.lastError().message.toStdString();
}

TEST(ServerLink, AServerNobodyListensOnIsToldAsUnreachable)
{
    db::ServerSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = 1; // nothing listens there
    s.database = QStringLiteral("tivra");
    // A two-second timeout keeps a failing open from holding the test.
    s.timeoutSeconds = 2;
    db::Connection c;
    EXPECT_FALSE(c.open(s));
    EXPECT_TRUE(c.lastError().isUnreachable()) << c.lastError().code;
    // The message names the target as host:port/database.
    EXPECT_TRUE(c.lastError().message.contains(QStringLiteral("127.0.0.1:1/tivra"))) << c.lastError().message.toStdString();
}

} // namespace
} // namespace tivra::test
