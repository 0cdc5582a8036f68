// The socket component against a loopback server: names that do not resolve, data that comes
// while a read handler runs an event loop, and ending twice.
#include "comm/t_socket.h"

#include "base/application.h"
#include "base/pastas.h"
#include "base/services.h"
#include "base/wait_until.h"
#include "temp_install.h"

#include <QDir>
#include <QElapsedTimer>

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tivra {
namespace {

TEST(TSocket, ANameThatDoesNotResolveGivesMinusOneWithoutConnecting)
{
    TSocket s;
    EXPECT_EQ(s.Connect(QStringLiteral("no-such-host.invalid"), 21589), -1);
    EXPECT_EQ(s.nSocket, -1);
    s.End();
    s.End();
    EXPECT_EQ(s.nSocket, 0);
    EXPECT_TRUE(s.lClose);
}

// Data that arrives while a read handler keeps the event loop running is not announced again
// by Qt; the next wait still takes it.
TEST(TSocket, DataThatCameDuringAReadHandlerIsStillTaken)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QTcpSocket *peer = nullptr;
    QObject::connect(&server, &QTcpServer::newConnection, [&] { peer = server.nextPendingConnection(); });

    TSocket s;
    QByteArray received;
    bool inHandler = false;
    s.bRead = [&](TSocket &socket) {
        received += socket.Recv();
        if (received != "first" || inHandler)
            return;
        // The handler shows progress (events run) while the rest of the reply comes in.
        inHandler = true;
        peer->write("second");
        peer->flush();
        WaitUntil(300, 5).run([&] { return false; });
        inHandler = false;
    };
    ASSERT_EQ(s.Connect(QStringLiteral("127.0.0.1"), server.serverPort()), 0);
    WaitUntil(5000).run([&] { return peer != nullptr && s.connectedNow(); });
    ASSERT_NE(peer, nullptr);
    peer->write("first");
    bool got = false;
    WaitUntil wait(5000);
    wait.wakeOn(&s, &TSocket::activity);
    // What every wait of the program does on each turn.
    wait.run([&] {
        s.readNow();
        got = received == "firstsecond";
        return got;
    });
    EXPECT_EQ(received, QByteArray("firstsecond"));
}

// A peer that takes the connection and never reads: once the buffers between are full nothing
// moves, and the send gives up after its time-out, ending the connection.
TEST(TSocket, ASendToAPeerThatNeverReadsEndsAfterItsTimeOut)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&address), size), 0);
    ASSERT_EQ(::listen(listener, 1), 0); // the system accepts; nobody reads
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &size), 0);

    TSocket s;
    ASSERT_EQ(s.Connect(QStringLiteral("127.0.0.1"), ntohs(address.sin_port)), 0);
    WaitUntil(5000).run([&] { return s.connectedNow(); });
    ASSERT_TRUE(s.connectedNow());
    QElapsedTimer timer;
    timer.start();
    services().tests.elapsedMs = [&timer] { return timer.elapsed() * 100; };
    const qint64 sent = s.Send(QByteArray(64 * 1024 * 1024, 'x'));
    services().tests.elapsedMs = nullptr;
    ::close(listener);
    EXPECT_EQ(sent, 0);
    EXPECT_TRUE(s.lClose);
    EXPECT_FALSE(s.lSending);
}

// Sockets never ended pile up: past the threshold each new one writes where the live ones were
// made to a log, and ending them takes them off the list.
TEST(TSocket, TooManyLiveSocketsWriteWhereEachWasMade)
{
    test::TempInstall install;
    TApplication app(install.path());
    const qsizetype before = TSocket::liveCount();
    std::vector<std::unique_ptr<TSocket>> sockets;
    while (TSocket::liveCount() <= TSocket::liveThreshold())
        sockets.push_back(std::make_unique<TSocket>());
    const QStringList logs = QDir(PATHLOG()).entryList({QStringLiteral("PilhaSockets*.LOG")}, QDir::Files);
    ASSERT_EQ(logs.size(), 1);
    QFile log(QDir(PATHLOG()).filePath(logs.first()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll().count(QByteArray(80, '=')), TSocket::liveCount());
    for (auto &s : sockets)
        s->End();
    EXPECT_EQ(TSocket::liveCount(), before);
}

} // namespace
} // namespace tivra
