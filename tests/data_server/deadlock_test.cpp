// A deadlock ends the server's transaction whole: what the program runs after it, until it rolls
// back, must not be written on its own.
#include "server_fixture.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

namespace tivra::test {
namespace {

// Connection c changes row 1 inside a transaction. Another mariadb client then inserts 200 rows
// into heavy, takes row 2 and waits on row 1. When c asks for row 2, the cycle closes, and the
// server ends c's lighter transaction.
TEST(ServerDeadlock, NothingAfterADeadlockIsWrittenOnItsOwn)
{
    ASSERT_TRUE(MariaDbPeer::shared().ok()) << MariaDbPeer::shared().error().toStdString();
    MariaDbPeer &peer = MariaDbPeer::shared();
    const db::ServerSettings s = freshServerDatabase();
    ASSERT_TRUE(peer.sql(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, v INT) ENGINE=InnoDB; "
                                        "CREATE TABLE heavy (id INT PRIMARY KEY) ENGINE=InnoDB; "
                                        "INSERT INTO t VALUES (1, 0), (2, 0);"),
                         nullptr, s.database));
    db::Connection c, watch;
    ASSERT_TRUE(c.open(s)) << c.lastError().message.toStdString();
    ASSERT_TRUE(watch.open(s));
    ASSERT_TRUE(c.begin());
    ASSERT_TRUE(c.execScript(QStringLiteral("UPDATE t SET v = 1 WHERE id = 1")));

    // Another session, heavier (the server breaks the lighter one), takes row 2 and waits for row 1.
    QProcess other;
    // The client runs as root through the shared server's socket, on the test database, reading
    // its statements from standard input.
    other.start(QStringLiteral("mariadb"), {QStringLiteral("--no-defaults"), QStringLiteral("-S"), peer.socket(),
                                            QStringLiteral("-uroot"), QStringLiteral("-D"), s.database});
    // The 60-second lock wait keeps the other session waiting on row 1 while the test goes on.
    // seq_1_to_200 is MariaDB's sequence table of 200 rows, which makes this session's transaction
    // the heavier one.
    other.write("SET SESSION innodb_lock_wait_timeout = 60; START TRANSACTION; "
                "INSERT INTO heavy SELECT seq FROM seq_1_to_200; UPDATE t SET v = 2 WHERE id = 2; "
                "UPDATE t SET v = 2 WHERE id = 1; COMMIT;\n");
    // Closing its input lets the client exit once it has run the COMMIT.
    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForStarted(60000));
    other.waitForBytesWritten(60000);
    const QDeadlineTimer deadline(60000);
    // A separate connection polls the process list every 20 ms, for up to 60 s, until it finds the
    // other session running its update of row 1. At that point it holds row 2 and waits.
    for (;;) {
        db::Statement st(watch, QStringLiteral("SELECT COUNT(*) FROM information_schema.processlist WHERE "
                                               "info = 'UPDATE t SET v = 2 WHERE id = 1'"));
        ASSERT_EQ(st.step(), db::Statement::Step::Row);
        if (st.value(0).toInt() == 1)
            break;
        ASSERT_FALSE(deadline.hasExpired()) << "the other session never waited: "
                                            << other.readAllStandardError().toStdString();
        QThread::msleep(20);
    }
    // This update closes the cycle. The error it gives counts as busy.
    EXPECT_FALSE(c.execScript(QStringLiteral("UPDATE t SET v = 1 WHERE id = 2")));
    EXPECT_TRUE(c.lastError().isBusy()) << c.lastError().message.toStdString();
    // The rest of the broken transaction is refused, its commit too.
    EXPECT_FALSE(c.execScript(QStringLiteral("INSERT INTO t VALUES (3, 3)")));
    db::Statement insert(c, QStringLiteral("INSERT INTO t VALUES (?1, ?2)"));
    // A bound statement is refused just as a script is, and so is the commit. Only the rollback
    // ends the broken transaction.
    EXPECT_FALSE(insert.bindAll({4, 4}) && insert.exec());
    EXPECT_FALSE(c.commit());
    EXPECT_TRUE(c.lastError().isBusy());
    EXPECT_TRUE(c.rollback());
    ASSERT_TRUE(other.waitForFinished(60000));
    EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();

    db::Statement rows(c, QStringLiteral("SELECT GROUP_CONCAT(id || ':' || v ORDER BY id) FROM t"));
    ASSERT_EQ(rows.step(), db::Statement::Step::Row) << c.lastError().message.toStdString();
    // "1:2,2:2" means c's change to row 1 went with its transaction and the other session's commit
    // wrote both rows. Rows 3 and 4 do not appear.
    EXPECT_EQ(rows.value(0).toString(), QStringLiteral("1:2,2:2"));
    // The link goes on as before.
    ASSERT_TRUE(c.begin());
    EXPECT_TRUE(c.execScript(QStringLiteral("INSERT INTO t VALUES (5, 5)")));
    EXPECT_TRUE(c.commit());
}

} // namespace
} // namespace tivra::test
