/*
 * Exercises the support-line clients (the postal-code query, the log upload and the free message)
 * against SupportPeer, a scripted loopback server, and once against a separate simulated support
 * server run as a process. SupportPeer greets each connection, cuts what arrives into CR LF lines,
 * records them and answers each from its reply list in turn, so a test sets the script before its
 * client connects. The upload tests check which logs are deleted once acknowledged and which are
 * kept. Their time-outs are driven through services().tests.elapsedMs, so they do not depend on
 * the machine's speed.
 */
#include "base/application.h"
#include "base/clock.h"
#include "base/pastas.h"
#include "base/wait_until.h"
#include "base/services.h"
#include "comm/service_line.h"
#include "comm/service_line_upload.h"
#include "temp_install.h"
#include "peer_process.h"

#include <QDir>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace tivra;

namespace {

// A support server on loopback that follows a script: greet or not, and answer each command
// line from a list of replies ("" = stay silent, "CLOSE" = hang up). onSilence runs when it
// decides to stay silent.
class SupportPeer : public QObject
{
public:
    // When false the connection is accepted but nothing is sent, so a client waiting for the 220
    // line gives up.
    bool greet = true;
    // Taken one per command line, in order; once empty, every further line is treated as a silent
    // reply.
    QStringList replies;
    // Every line received, without its CR LF, QUIT included.
    QList<QByteArray> received;
    // Sends each reply in two writes, to reach a client that reads one line in pieces.
    bool splitReplies = false;
    // Called for each silent reply, before the next buffered line is handled.
    std::function<void()> onSilence;

    SupportPeer()
    {
        // Any free loopback port; port() reports the one chosen.
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            // Only the latest connection is kept, and the greeting and replies go to it.
            client = server.nextPendingConnection();
            connect(client, &QTcpSocket::readyRead, this, [this] { readLines(); });
            if (greet)
                client->write("220 servico de suporte\r\n");
        });
    }
    quint16 port() const { return server.serverPort(); }

private:
    void readLines()
    {
        // Bytes accumulate first, so a line cut across reads is handled only once its CR LF has
        // arrived, and several lines read at once are each handled.
        buffer += client->readAll();
        qsizetype end;
        while ((end = buffer.indexOf("\r\n")) >= 0) {
            const QByteArray line = buffer.left(end);
            buffer.remove(0, end + 2);
            received.append(line);
            // QUIT consumes no reply and ends the connection, leaving any later buffered lines
            // unread.
            if (line == "QUIT") {
                client->disconnectFromHost();
                return;
            }
            const QString reply = replies.isEmpty() ? QString() : replies.takeFirst();
            // CLOSE hangs up instead of answering, which also ends the loop.
            if (reply == QStringLiteral("CLOSE")) {
                client->disconnectFromHost();
                return;
            }
            if (reply.isEmpty()) {
                if (onSilence)
                    onSilence();
                continue;
            }
            const QByteArray bytes = reply.toLatin1() + "\r\n";
            // The first five bytes (e.g. "089 C" of the Curitiba reply) are flushed and written
            // out before the rest, so they can arrive as a packet of their own.
            if (splitReplies) {
                // The reply arrives in two packets.
                client->write(bytes.left(5));
                client->flush();
                client->waitForBytesWritten(1000);
                client->write(bytes.mid(5));
            } else {
                client->write(bytes);
            }
        }
    }

    QTcpServer server;
    QTcpSocket *client = nullptr;
    QByteArray buffer;
};

} // namespace

// Each case scripts one reply. 089 with tab-separated city, state, district, street and IBGE code
// fills every field. The second reply has four fields with a street equal to the city, so street
// and code stay empty. 589 means not found, which leaves every field empty and lCancel set.
TEST(ServiceLine, PostalCodeQueryCases)
{
    struct Case
    {
        const char *reply;
        bool split;
        bool found;
        const char *cidade, *uf, *bairro, *rua, *ibge;
    };
    const Case cases[] = {
        {"089 Curitiba\tPR\tCentro\tRua XV\t4106902", true, true, "Curitiba", "PR", "Centro", "Rua XV", "4106902"},
        // A street equal to the city is no street.
        {"089 Arapongas\tPR\tCentro\tArapongas", false, true, "Arapongas", "PR", "Centro", "", ""},
        {"589", false, false, "", "", "", "", ""},
    };
    for (const Case &c : cases) {
        // A new peer and query per case, so replies and received start empty.
        SupportPeer peer;
        peer.replies = {QString::fromUtf8(c.reply)};
        peer.splitReplies = c.split;
        TBuscaCEP query(QStringLiteral("80010000"));
        query.host = QStringLiteral("127.0.0.1");
        query.port = peer.port();
        ASSERT_TRUE(query.Conecta()) << c.reply;
        EXPECT_EQ(query.Wait(), c.found) << c.reply;
        EXPECT_EQ(query.Cidade, QString::fromUtf8(c.cidade));
        EXPECT_EQ(query.UF, QString::fromUtf8(c.uf));
        EXPECT_EQ(query.Bairro, QString::fromUtf8(c.bairro));
        EXPECT_EQ(query.Rua, QString::fromUtf8(c.rua));
        EXPECT_EQ(query.codigoIBGE, QString::fromUtf8(c.ibge));
        EXPECT_EQ(query.lCancel, !c.found);
        // The query is 089, a space and the eight-digit postal code.
        EXPECT_EQ(peer.received.value(0), QByteArray("089 80010000"));
    }
}

// Two setups fail to connect: a server that accepts but never greets (given 100 ms here) and a
// port with no listener. The refused one also has lClose set.
TEST(ServiceLine, NoGreetingOrNoServerMeansNotConnected)
{
    SupportPeer silent;
    silent.greet = false;
    TBuscaCEP query(QStringLiteral("80010000"));
    query.host = QStringLiteral("127.0.0.1");
    query.port = silent.port();
    query.greetingTimeoutMs = 100;
    EXPECT_FALSE(query.Conecta());

    // A port is taken from a listener that closes at the end of the block, so nothing in this test
    // listens on it when refused connects.
    quint16 unused;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        unused = probe.serverPort();
    }
    TBuscaCEP refused;
    refused.host = QStringLiteral("127.0.0.1");
    refused.port = unused;
    EXPECT_FALSE(refused.Conecta());
    EXPECT_TRUE(refused.lClose);
}

// serviceLineHost reads CEP.INI from the current folder, so the test switches into the temp folder
// and back; PORTASERVIDOR() is checked to be 22000 as well.
TEST(ServiceLine, HostComesFromCepIniInTheCurrentFolder)
{
    test::TempInstall folder;
    folder.write(QStringLiteral("CEP.INI"), "[cep]\r\nservidor = suporte.exemplo.com.br\r\n");
    const QString before = QDir::currentPath();
    QDir::setCurrent(folder.path());
    const QString host = serviceLineHost();
    // Restored before any expectation, so later tests run in the folder they started in.
    QDir::setCurrent(before);
    EXPECT_EQ(host, QStringLiteral("suporte.exemplo.com.br"));
    EXPECT_EQ(PORTASERVIDOR(), 22000);
}

// Writes three logs into the feedback folder, each a date line, a password line and its own name,
// for uploads to a SupportPeer.
struct LogUpload : ::testing::Test
{
    test::TempInstall install;
    // Members are built in declaration order, so install exists before app is built on its path.
    TApplication app{install.path()};
    QStringList names{QStringLiteral("99990.LOG"), QStringLiteral("99991.LOG"),
                      QStringLiteral("99992.LOG")};
    SupportPeer peer;
    QStringList labels;
    LogUpload()
    {
        for (const QString &name : names)
            install.write(QStringLiteral("Feedback/") + name,
                          "Data do Erro: 21/11/2024\r\nsenha=segredo\r\n" + name.toLatin1());
    }
    // aFiles keeps the names not acknowledged, so the result is the count acknowledged, e.g. 3 − 0
    // = 3 when every file is taken; labels collects the progress texts.
    int upload(int timeoutMs = 20000)
    {
        TEnviaErrosBQS sender(names, PATHFEEDBACK(),
                              {[this](const QString &label) { labels.append(label); }, {}});
        sender.host = QStringLiteral("127.0.0.1");
        sender.port = peer.port();
        sender.nTimeOut = timeoutMs;
        sender.Envia();
        return int(names.size() - sender.aFiles.size());
    }
    QStringList left() const
    {
        // Sorted by name, so the list compares directly with names or its tail.
        return QDir(PATHFEEDBACK()).entryList({QStringLiteral("*.LOG")}, QDir::Files, QDir::Name);
    }
};

// Three 095 replies acknowledge the three files; the session then ends with QUIT as the fourth
// line.
TEST_F(LogUpload, AcknowledgedFilesAreDeleted)
{
    peer.replies = {QStringLiteral("095"), QStringLiteral("095"), QStringLiteral("095")};
    EXPECT_EQ(upload(), 3);
    EXPECT_TRUE(left().isEmpty());
    EXPECT_EQ(labels.value(2), QStringLiteral("Enviando 99992.LOG 3 de 3"));
    // QUIT may still be on its way when Envia returns, so the test waits up to 5 s for the fourth
    // line.
    WaitUntil(5000).run([this] { return peer.received.size() == 4; });
    ASSERT_EQ(peer.received.size(), 4);
    EXPECT_EQ(peer.received[3], QByteArray("QUIT"));
    // The first upload is five fields split at NUL bytes. They are 095 with a space and 19 more
    // characters; an unchecked field; the program name tivra; the log with CR LF as <_ENTER_> and
    // the password masked; and BQS.
    const QList<QByteArray> fields = peer.received[0].split('\0');
    ASSERT_EQ(fields.size(), 5);
    EXPECT_TRUE(fields[0].startsWith("095 "));
    EXPECT_EQ(fields[0].size(), 4 + 19);
    EXPECT_EQ(fields[2], QByteArray("tivra"));
    EXPECT_EQ(fields[3], QByteArray("Data do Erro: 21/11/2024<_ENTER_>senha=******<_ENTER_>99990.LOG"));
    EXPECT_EQ(fields[4], QByteArray("BQS"));
}

// 589 refuses the first file, so all three stay. A silent reply to the second with a 100 ms
// time-out, or a hang-up there, keeps the last two, because the first was acknowledged and
// deleted.
TEST_F(LogUpload, RefusalSilenceOrHangUpKeepWhatWasNotAcknowledged)
{
    struct Case
    {
        QStringList replies;
        int timeoutMs;
        QStringList kept;
    };
    const Case cases[] = {
        {{QStringLiteral("589")}, 20000, names},
        {{QStringLiteral("095"), QString()}, 100, names.mid(1)},
        {{QStringLiteral("095"), QStringLiteral("CLOSE")}, 20000, names.mid(1)},
    };
    for (const Case &c : cases) {
        // Rewritten every case, since an earlier case deleted the acknowledged ones.
        for (const QString &name : names)
            install.write(QStringLiteral("Feedback/") + name, "log");
        SupportPeer server;
        server.replies = c.replies;
        // Time moves only when the peer falls silent, so a busy machine never times out a reply
        // that is on its way.
        qint64 elapsed = 0;
        services().tests.elapsedMs = [&elapsed] { return elapsed; };
        // An hour per silence is far past either time-out, so the 100 ms one is passed at the
        // first silence.
        server.onSilence = [&elapsed] { elapsed += 3600 * 1000; };
        TEnviaErrosBQS sender(names, PATHFEEDBACK());
        sender.host = QStringLiteral("127.0.0.1");
        sender.port = server.port();
        sender.nTimeOut = c.timeoutMs;
        sender.Envia();
        // elapsed is local to this iteration and captured by reference, so the hook is cleared
        // before it goes out of scope.
        services().tests.elapsedMs = nullptr;
        EXPECT_EQ(left(), c.kept) << c.replies.join(u',').toStdString();
        EXPECT_EQ(sender.aFiles, c.kept);
    }
}

// 094 acknowledges a free message; the á goes out as the single byte E1.
TEST(ServiceLine, FreeMessageIsAcknowledged)
{
    SupportPeer peer;
    peer.replies = {QStringLiteral("094")};
    TEnviaMensagemBQS message(QStringLiteral("Olá, suporte"));
    message.host = QStringLiteral("127.0.0.1");
    message.port = peer.port();
    EXPECT_TRUE(message.Envia());
    EXPECT_EQ(peer.received.value(0), QByteArray("094 Ol\xE1, suporte"));
}

// The same upload against the simulated support server of tests/peers, written apart from
// this client.
TEST_F(LogUpload, AgainstTheSimulatedSupportServer)
{
    struct Case
    {
        const char *mode;
        QStringList kept;
        int stored;
    };
    // ack stores all three and lets them be deleted here; refuse stores none and keeps all three.
    const Case cases[] = {{"ack", {}, 3}, {"refuse", names, 0}};
    for (const Case &c : cases) {
        for (const QString &name : names)
            install.write(QStringLiteral("Feedback/") + name, "Data do Erro\r\n  MAIN (7)\r\n");
        test::TempInstall store;
        QProcess peerProcess;
        test::startPeer(peerProcess, QStringLiteral(TIVRA_PYTHON),
                        {QStringLiteral(TIVRA_PEERS "/support/support.py"), QStringLiteral("--mode"),
                         QString::fromLatin1(c.mode), QStringLiteral("--store"), store.path()});
        // The peer's first output line is its host and port, separated by a space; anything else
        // fails the case and shows the peer's standard error.
        const QStringList hostPort = test::firstLine(peerProcess).split(u' ');
        ASSERT_EQ(hostPort.size(), 2) << peerProcess.readAllStandardError().toStdString();

        TEnviaErrosBQS sender(names, PATHFEEDBACK());
        sender.host = hostPort[0];
        sender.port = quint16(hostPort[1].toUInt());
        sender.Envia();
        // Stopped, waiting up to 5000 ms, before its store folder is counted.
        test::stopProcess(peerProcess, 5000);
        EXPECT_EQ(left(), c.kept) << c.mode;
        EXPECT_EQ(QDir(store.path()).entryList(QDir::Files).size(), c.stored) << c.mode;
    }
}
