#include "base/application.h"
#include "base/services.h"
#include "base/wait_until.h"
#include "comm/vask_trava.h"
#include "data/data_source.h"
#include "data/sql_helpers.h"
#include "data/locks/transactions.h"
#include "data/sql_helpers.h"
#include "dialog_script.h"
#include "ftp_central_peer.h"
#include "notice_dialogs.h"
#include "temp_install.h"

#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

namespace tivra::test {
namespace {

// The simulated central's lock server on its own loopback port, named by the application the
// way an installation names it, and the transaction functions wired to it as in the program.
class VaskTravaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.ready());
        lockPort = quint16(peer.lockPort);
        ASSERT_GT(lockPort, 0);
        app.VaskPorta = QStringLiteral("127.0.0.1:") + QString::number(lockPort);
        ASSERT_TRUE(ds.Connect(install.file(QStringLiteral("tivra.db"))));
        services().mainDataSource = &ds;
        services().lockServer = vaskLockServer(test::showAsDialog);
        services().errorForm = [this](const QString &message, const QStringList &, const QString &) {
            errors << message;
            return 1;
        };
    }
    void TearDown() override
    {
        VASKDESTRAVA();
        services().lockServer = {};
        services().errorForm = nullptr;
        services().tests.elapsedMs = nullptr;
        services().mainDataSource = nullptr;
    }
    // Another station's client, holding the lock once this returns true.
    bool otherStationTakes(TVaskTrava &other)
    {
        return other.Connect(QStringLiteral("127.0.0.1"), lockPort) == 0 && other.EsperaConectar()
               && other.EsperaAutorizar();
    }
    // Time moves a minute at each look only once the program's client is waiting for the grant,
    // so a busy machine never times out a connection still being made.
    void timePassesOnceConnected()
    {
        services().tests.elapsedMs = [this] {
            const TVaskTrava *client = VASKCLIENTE();
            return client && client->lConectado ? ++minutes * 60000 : qint64(0);
        };
    }

    CentralPeer peer{{QStringLiteral("--lock-port"), QStringLiteral("0")}};
    TempInstall install;
    TApplication app{install.path()};
    TBQSADSDataSource ds;
    quint16 lockPort = 0;
    QStringList errors;
    qint64 minutes = 0;
};

TEST_F(VaskTravaTest, TransactionHoldsTheLockAndTheNextStationGetsItOnlyAfterTheClose)
{
    ASSERT_TRUE(BQSBEGINTRANSACTION(true));
    ASSERT_NE(VASKCLIENTE(), nullptr);
    EXPECT_TRUE(VASKCLIENTE()->lAutorizou);

    TVaskTrava other;
    ASSERT_EQ(other.Connect(QStringLiteral("127.0.0.1"), lockPort), 0);
    ASSERT_TRUE(other.EsperaConectar());
    EXPECT_FALSE(other.lAutorizou);

    // The other station is still waiting when the transaction ends, and only then is granted.
    bool grantedBeforeClose = true;
    QTimer::singleShot(0, [&] {
        grantedBeforeClose = other.lAutorizou;
        EXPECT_TRUE(BQSCLOSETRANSACTION(true));
    });
    EXPECT_TRUE(other.EsperaAutorizar());
    EXPECT_FALSE(grantedBeforeClose);
    EXPECT_EQ(VASKCLIENTE(), nullptr);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(VaskTravaTest, WaitsWhileAnotherStationHoldsTheLockUntilItLetsGo)
{
    // The other station gives the lock back politely or vanishes: either way the lock is free.
    for (const bool abrupt : {false, true}) {
        TVaskTrava other;
        ASSERT_TRUE(otherStationTakes(other));
        bool grantedBeforeRelease = true;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            const TVaskTrava *mine = VASKCLIENTE();
            if (!mine || !mine->lConectado || other.nSocket == 0)
                return;
            grantedBeforeRelease = mine->lAutorizou;
            if (abrupt)
                other.End();
            else
                other.Close();
        });
        poll.start(5);
        ASSERT_TRUE(BQSBEGINTRANSACTION(true)) << abrupt;
        poll.stop();
        EXPECT_FALSE(grantedBeforeRelease) << abrupt;
        EXPECT_TRUE(BQSCLOSETRANSACTION(true));
    }
}

TEST_F(VaskTravaTest, NeverGrantedFailsTheTransactionWithTheConnectionClosed)
{
    TVaskTrava other;
    ASSERT_TRUE(otherStationTakes(other));
    timePassesOnceConnected();
    EXPECT_FALSE(BQSBEGINTRANSACTION(true));
    EXPECT_FALSE(ds.InTransaction());
    EXPECT_EQ(VASKCLIENTE(), nullptr);
    // Two minutes at least went by on the program's clock before it gave up.
    EXPECT_GE(minutes, 2);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QLatin1String("ERRO AO INICIAR TRANSACAO")));
    // The program's connection is gone: once the other station lets go, the lock is free for a
    // third one at once.
    other.End();
    TVaskTrava third;
    EXPECT_TRUE(otherStationTakes(third));
}

TEST_F(VaskTravaTest, ClosingTheProgramEndsTheWaitForTheGrant)
{
    TVaskTrava other;
    ASSERT_TRUE(otherStationTakes(other));
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [] {
        if (const TVaskTrava *mine = VASKCLIENTE(); mine && mine->lConectado)
            setProgramEnding(true);
    });
    poll.start(5);
    const bool granted = VASKTRAVA().ok();
    poll.stop();
    setProgramEnding(false);
    EXPECT_FALSE(granted);
    EXPECT_EQ(VASKCLIENTE(), nullptr);
}

TEST_F(VaskTravaTest, ServerAbsentOrUnknownHostIsReported)
{
    struct Case
    {
        QString vaskPorta;
        QStringList faults;
        const char *alert;
    };
    quint16 closedPort;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        closedPort = probe.serverPort();
    }
    const char *notConnected = "Não foi possível conectar ao vask. VERIFIQUE SE ELE ESTÁ ATIVADO NO SERVIDOR";
    const Case cases[] = {
        {QStringLiteral("127.0.0.1:") + QString::number(closedPort), {}, notConnected},
        // The server takes the connection but never says so: ten seconds, then the alert.
        {app.VaskPorta, {QStringLiteral("lock-no-accept")}, notConnected},
        {QStringLiteral("vask.invalid"), {}, "Porta não localizada"},
    };
    for (const Case &c : cases) {
        app.VaskPorta = c.vaskPorta;
        peer.setFaults(c.faults);
        qint64 seconds = 0;
        services().tests.elapsedMs = [&seconds] { return ++seconds * 1000; };
        DialogScript dialogs;
        dialogs.expect(DialogKind::Alert, QString::fromUtf8(c.alert));
        const Outcome taken = VASKTRAVA();
        if (taken.tells())
            test::showAsDialog(taken.notice);
        EXPECT_FALSE(taken.ok()) << c.vaskPorta.toStdString();
        EXPECT_EQ(VASKCLIENTE(), nullptr);
        services().tests.elapsedMs = nullptr;
    }
}

TEST_F(VaskTravaTest, NoLockServerNamedMeansNoLockAndReleasingNothingIsHarmless)
{
    VASKDESTRAVA();
    app.VaskPorta.clear();
    ASSERT_TRUE(BQSBEGINTRANSACTION(true));
    EXPECT_EQ(VASKCLIENTE(), nullptr);
    EXPECT_TRUE(BQSCLOSETRANSACTION(true));
    VASKDESTRAVA();
}

TEST(VaskEndereco, HostAndOptionalPort)
{
    struct Case
    {
        const char *text, *host;
        quint16 port;
    };
    const Case cases[] = {{"vask.rede.com.br", "vask.rede.com.br", 38400},
                          {" 10.0.0.5:40001 ", "10.0.0.5", 40001},
                          {"servidor:porta", "servidor:porta", 38400},
                          {"", "", 38400}};
    for (const Case &c : cases) {
        const VaskEndereco where = vaskEndereco(QString::fromUtf8(c.text));
        EXPECT_EQ(where.host, QString::fromUtf8(c.host)) << c.text;
        EXPECT_EQ(where.port, c.port) << c.text;
    }
}

} // namespace
} // namespace tivra::test
