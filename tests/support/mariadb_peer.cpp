/*
 * Runs a private MariaDB server for tests. start() builds a data folder inside a temporary
 * directory with mariadb-install-db, launches mariadbd on it with a socket in the same directory
 * and a loopback port, and waits for its ready message. port_ stays 0 after any failed step, which
 * ok() reports, and error_ keeps that step's text. sql() and freshDatabase() reach the running
 * server through the command-line client as root over the socket. shared() keeps one lazily
 * started server for the whole program.
 */
#include "mariadb_peer.h"

#include "peer_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QTcpServer>

#include <cstdlib>
#include <unistd.h>

namespace tivra::test {

namespace {

// Small logs and pool: the server holds a few test tables and must come up in seconds.
QStringList smallServer()
{
    QStringList args{QStringLiteral("--innodb-log-file-size=8M"), QStringLiteral("--innodb-buffer-pool-size=16M"),
                     QStringLiteral("--skip-log-bin"), QStringLiteral("--loose-skip-innodb-doublewrite")};
    if (::geteuid() == 0) // CI runs as root; the server refuses that unless told
        args << QStringLiteral("--user=root");
    return args;
}

// Listening on port 0 lets the system pick an unused loopback port; the probe closes on return, so
// mariadbd can bind it. Gives 0 when listening fails.
int freeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

} // namespace

// A failed start leaves port_ at 0, so callers check ok() and read error().
MariaDbPeer::MariaDbPeer(const QStringList &serverOptions, Access access) : options_(serverOptions), access_(access)
{
    if (!start())
        port_ = 0;
}

MariaDbPeer::~MariaDbPeer()
{
    // Allows a minute for a clean shutdown of the whole process group before SIGKILL; dir_ is
    // destroyed after server_, removing the folder once the process is gone.
    stopProcess(server_, 60000);
}

QString MariaDbPeer::socket() const
{
    return dir_.filePath(QStringLiteral("sock"));
}

bool MariaDbPeer::start()
{
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return false;
    }
    const QString data = dir_.filePath(QStringLiteral("data"));
    // Its own folder for temporary files: servers of test programs running side by side must not
    // meet in /tmp.
    const QString temporary = dir_.filePath(QStringLiteral("tmp"));
    QDir().mkpath(temporary);
    const QString tmpdir = QStringLiteral("--tmpdir=") + temporary;
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    startPeer(install, QStringLiteral("mariadb-install-db"),
                  QStringList{QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data,
                              QStringLiteral("--auth-root-authentication-method=normal"),
                              QStringLiteral("--skip-test-db"), QStringLiteral("--lower-case-table-names=1"), tmpdir}
                      + smallServer());
    // The installer gives no ready signal, so the predicate never holds and the wait lasts until
    // it exits or uses no processor time for the default 30 seconds.
    waitWhileWorking(install, [] { return false; });
    // A stalled installer is stopped here, and its exit status then fails the check below.
    if (install.state() != QProcess::NotRunning)
        stopProcess(install);
    if (install.exitStatus() != QProcess::NormalExit || install.exitCode() != 0) {
        // Only the last 2000 characters of the merged output are kept, so the message stays short.
        error_ = QStringLiteral("mariadb-install-db: ") + QString::fromLocal8Bit(install.readAll()).right(2000);
        return false;
    }
    const int port = freeLoopbackPort();
    server_.setProcessChannelMode(QProcess::MergedChannels);
    // Anyone access adds --skip-grant-tables; options_ come after smallServer() so a flag given
    // there overrides the small default.
    startPeer(server_, QStringLiteral("mariadbd"),
                  QStringList{QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data,
                              QStringLiteral("--socket=") + socket(), QStringLiteral("--bind-address=127.0.0.1"),
                              QStringLiteral("--port=%1").arg(port), QStringLiteral("--skip-name-resolve"),
                              QStringLiteral("--pid-file=") + dir_.filePath(QStringLiteral("pid")),
                              QStringLiteral("--lower-case-table-names=1"), tmpdir}
                      + (access_ == Access::Anyone ? QStringList{QStringLiteral("--skip-grant-tables")} : QStringList())
                      + smallServer() + options_);
    // Up when it says so; a server that ends or stops working without saying it is a failed start.
    QByteArray said;
    // Output is accumulated across polls because the ready message may arrive split over several
    // reads.
    const bool up = waitWhileWorking(server_, [&] {
        said += server_.readAll();
        return said.contains("ready for connections");
    });
    if (!up) {
        error_ = QStringLiteral("mariadbd: ") + QString::fromLocal8Bit(said).right(2000);
        // Also ends a server that is still running but stalled, so it does not keep the data
        // folder busy.
        stopProcess(server_);
        return false;
    }
    // Set only after the ready message, which is what makes ok() true.
    port_ = port;
    return true;
}

bool MariaDbPeer::sql(const QString &text, QString *output, const QString &database)
{
    QProcess client;
    // -N and -B print tab-separated rows without column names, so output holds only the values.
    QStringList args{QStringLiteral("--no-defaults"), QStringLiteral("-S"), socket(), QStringLiteral("-uroot"),
                     QStringLiteral("-N"), QStringLiteral("-B")};
    if (!database.isEmpty())
        args << QStringLiteral("-D") << database;
    client.start(QStringLiteral("mariadb"), args);
    client.write(text.toUtf8());
    // Closing the input ends the script, so the client exits after the last statement.
    client.closeWriteChannel();
    if (!client.waitForFinished(60000))
        return false;
    if (output)
        *output = QString::fromUtf8(client.readAllStandardOutput());
    // error_ is overwritten only on a nonzero exit, so after a success it still holds any earlier
    // message.
    if (client.exitCode() != 0)
        error_ = QString::fromLocal8Bit(client.readAllStandardError());
    return client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0;
}

QString MariaDbPeer::freshDatabase()
{
    // Process id plus a per-object counter: process 4321's third call gives tivra_t4321_3, and no
    // name repeats within one peer.
    const QString name = QStringLiteral("tivra_t%1_%2").arg(::getpid()).arg(++databases_);
    // A binary collation makes comparisons byte-exact and case-sensitive.
    if (!sql(QStringLiteral("CREATE DATABASE %1 CHARACTER SET latin1 COLLATE latin1_bin;").arg(name)))
        return {};
    return name;
}

namespace {
MariaDbPeer *sharedPeer = nullptr;
// Registered with both qAddPostRoutine and atexit; whichever runs second finds the pointer null
// and deletes nothing.
void stopSharedPeer()
{
    delete sharedPeer;
    sharedPeer = nullptr;
}
} // namespace

MariaDbPeer &MariaDbPeer::shared()
{
    // Stopped while the application object still exists, so the process is waited for; a child
    // test that ends by std::exit stops it on the way out.
    if (!sharedPeer) {
        // A failed start is not reported here; callers check ok() on the result.
        sharedPeer = new MariaDbPeer;
        qAddPostRoutine(stopSharedPeer);
        std::atexit(stopSharedPeer);
    }
    return *sharedPeer;
}

} // namespace tivra::test
