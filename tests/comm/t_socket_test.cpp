// The socket component against a loopback server: names that do not resolve, data that comes
// while a read handler runs an event loop, and ending twice.
#include "comm/t_socket.h"

#include "base/wait_until.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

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

} // namespace
} // namespace tivra
