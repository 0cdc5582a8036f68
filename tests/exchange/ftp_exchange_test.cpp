/*
 * Drives TFtpExchange against a simulated central FTP peer on the local machine, covering connect,
 * listing, download, upload, rename and disconnect, and how failures and refused connections are
 * reported. The fixture builds the peer, a temporary installation and the application, attaches
 * the main form to them and shows the exchange on it. It also records each status text the
 * exchange reports, so tests can compare the status history. Dialogs are scripted: each expected
 * dialog is declared before the call that shows it. Faults are switched on in the peer step by
 * step with setFaults.
 */
#include "comm/ftp_exchange.h"

#include "base/application.h"
#include "base/ini_file.h"
#include "base/main_form.h"
#include "base/pastas.h"
#include "base/server_directory.h"
#include "dialog_script.h"
#include "exchange/ftp_session_view.h"
#include "exchange_main_form.h"
#include "ftp_central_peer.h"
#include "temp_install.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

namespace tivra {
namespace {

using test::CentralPeer;

using StatusBarWindow = test::ExchangeMainForm;

// Members are built in declaration order, and ftp holds main from construction, so main must stay
// declared above ftp.
class FtpExchange : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // If the peer is not listening or the attach fails, the test stops here before any FTP
        // call is made.
        ASSERT_TRUE(peer.ready());
        // app starts null and later tests dereference it, so it has to be set by this call.
        ASSERT_TRUE(main.attach(peer, install, app));
        showOnMainWindow(ftp, main);
        // A status with newLine, or the first one, adds an entry; any other status overwrites the
        // last entry, so progress on one line does not pile up. For example, ("A", true) then
        // ("B", false) leaves ["B"].
        main.OnStatus = [this](const QString &text, bool newLine) {
            if (newLine || statuses.isEmpty())
                statuses.append(text);
            else
                statuses.last() = text;
        };
    }

    CentralPeer peer;
    test::TempInstall install;
    std::unique_ptr<TApplication> app;
    StatusBarWindow main;
    TFtpExchange ftp{main};
    QStringList statuses;
    test::DialogScript dialogs;
};

TEST_F(FtpExchange, ASessionListsFetchesSendsAndRenamesInTheExchangeFolder)
{
    int updateChecks = 0;
    // The comma operator counts the call and then returns 0, which lets the connection go on; the
    // third test shows that 1 blocks it.
    ftp.VeSeTemAtualizacao = [&] { return ++updateChecks, 0; };
    ASSERT_TRUE(ftp.FTPConecta());
    // A successful connect leaves exactly one status entry.
    EXPECT_EQ(statuses, QStringList{QStringLiteral("Conexão com o Servidor concluída com êxito")});
    EXPECT_EQ(main.FTPSite, QStringLiteral("127.0.0.1"));
    // Relative names such as "PRODUTOS/..." resolve under this root, as the absolute name used
    // with Send in the next test shows.
    EXPECT_EQ(ftp.PathTVS(), QStringLiteral("/ZadErozodi/003/"));

    // Masks are matched without case on the client.
    const QList<FtpEntry> lists = ftp.FTPLIST(QStringLiteral("PRODUTOS/l*.zip"));
    // The lower-case mask "l*.zip" matches upper-case names on the peer.
    ASSERT_EQ(lists.size(), 2);
    EXPECT_EQ(lists.at(1).name, QStringLiteral("L00000002.ZIP"));
    // A mask with no match and a folder that does not exist both give an empty list rather than an
    // error.
    EXPECT_TRUE(ftp.FTPLIST(QStringLiteral("PRODUTOS/X*.ZIP")).isEmpty());
    EXPECT_TRUE(ftp.FTPLIST(QStringLiteral("NAOEXISTE/*.*")).isEmpty());

    const QString local = install.file(QStringLiteral("L00000002.ZIP"));
    // The listed size is passed in as the expected length, so the progress bar's maximum and final
    // value both equal it.
    ASSERT_TRUE(ftp.FTPGetFile(QStringLiteral("PRODUTOS/L00000002.ZIP"), local, lists.at(1).size));
    EXPECT_EQ(main.bar.maximum(), lists.at(1).size);
    EXPECT_EQ(main.bar.value(), lists.at(1).size);
    EXPECT_EQ(QFile(local).size(), lists.at(1).size);

    install.write(QStringLiteral("pedido.env"), QByteArray(3000, 'p'));
    ASSERT_TRUE(ftp.FTPSendFile(install.file(QStringLiteral("pedido.env")), QStringLiteral("PEDIDOS/P1.ENV")));
    ASSERT_TRUE(ftp.FtpRename(QStringLiteral("PEDIDOS/P1.ENV"), QStringLiteral("PEDIDOS/P1.TXT")));
    // The rename is checked on the peer's own disk, under its exchange folder.
    EXPECT_TRUE(QFile::exists(peer.exchange() + QStringLiteral("PEDIDOS/P1.TXT")));

    // Connecting while already connected still returns true, but it shows this alert.
    dialogs.expect(DialogKind::Alert, QStringLiteral("A Internet já está conectada..."));
    EXPECT_TRUE(ftp.FTPConecta());
    ftp.FTPDesconecta();
    EXPECT_FALSE(main.FtpConected);
    EXPECT_EQ(statuses.last(), QStringLiteral("Desconectado do Servidor BQS"));
    ASSERT_TRUE(ftp.FTPConecta());
    // Three successful connects ask about updates only once.
    EXPECT_EQ(updateChecks, 1); // once per run
}

TEST_F(FtpExchange, FailuresAreReportedAndLeaveNothingBehind)
{
    ASSERT_TRUE(ftp.FTPConecta());
    const QString local = install.file(QStringLiteral("L00000002.ZIP"));

    // With data stalled, bOnCancel cancels as soon as any byte has arrived (nLen > 0). The partial
    // local file must then be gone.
    peer.setFaults({QStringLiteral("stall-data")});
    ftp.oFTPFile().bOnCancel = [&] { return ftp.oFTPFile().nLen > 0; };
    dialogs.expect(DialogKind::Alert, QStringLiteral("Erro ao baixar o Arquivo  PRODUTOS/L00000002.ZIP"));
    EXPECT_FALSE(ftp.FTPGetFile(QStringLiteral("PRODUTOS/L00000002.ZIP"), local, 0));
    EXPECT_FALSE(QFile::exists(local));
    // The hook is cleared so that the later uploads are not cancelled.
    ftp.oFTPFile().bOnCancel = nullptr;

    peer.setFaults({QStringLiteral("refuse-stor")});
    install.write(QStringLiteral("pedido.env"), "00 pedido");
    EXPECT_FALSE(ftp.FTPSendFile(install.file(QStringLiteral("pedido.env")), QStringLiteral("PEDIDOS/P2.ENV")));
    dialogs.expect(DialogKind::Alert, QStringLiteral("Não foi possível criar o arquivo /ZadErozodi/003/PEDIDOS/P3.ENV no servidor FTP"));
    // Send takes the absolute server path, and its alert names that full path.
    EXPECT_FALSE(ftp.oFTPFile().Send(install.file(QStringLiteral("pedido.env")), QStringLiteral("/ZadErozodi/003/PEDIDOS/P3.ENV")));

    // A name that climbs out of its folder is never fetched.
    peer.setFaults({});
    dialogs.expect(DialogKind::Alert, QStringLiteral("Erro ao baixar o Arquivo"));
    // A name ending in ".." is rejected with the download error and nothing is fetched.
    EXPECT_FALSE(ftp.FTPGetFile(QStringLiteral("PRODUTOS/.."), install.file(QStringLiteral("x")), 0));
}

TEST_F(FtpExchange, NoCentralOrAPendingUpdateOrAWrongPortConnectsNothing)
{
    // With the central unset, only an info dialog appears and no status is reported.
    main.setCentral(QStringLiteral("XXX"));
    dialogs.expect(DialogKind::Info, QStringLiteral("A central desta instalação não foi configurada."));
    EXPECT_FALSE(ftp.FTPConecta());
    EXPECT_TRUE(statuses.isEmpty());

    main.setCentral(peer.code);
    // A pending update (1) blocks the connection, and no dialog is expected for it.
    ftp.VeSeTemAtualizacao = [] { return 1; };
    EXPECT_FALSE(ftp.FTPConecta());
    EXPECT_FALSE(main.FtpConected);

    // Nothing answers on port 1, so a Stop dialog appears and the last status says the connection
    // failed.
    app->oIni->setValue(QStringLiteral("Internet"), QStringLiteral("FtpPort"), QStringLiteral("1"));
    dialogs.expect(DialogKind::Stop, QStringLiteral("Não foi possível conectar ao servidor 127.0.0.1\r\n"));
    EXPECT_FALSE(ftp.FTPConecta());
    EXPECT_EQ(statuses.last(), QStringLiteral("Não foi possível conectar ao servidor"));
}

TEST_F(FtpExchange, ARefusedConnectionIsSaidInPortugueseAndTheLibrarysTextIsLogged)
{
    // A free port is reserved and then closed, so the connect is refused at once instead of
    // waiting on a listener.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString port = QString::number(closed.serverPort());
    closed.close(); // nothing listens there any more
    app->oIni->setValue(QStringLiteral("Internet"), QStringLiteral("FtpPort"), port);

    dialogs.expect(DialogKind::Stop, QStringLiteral("O servidor 127.0.0.1:") + port + QStringLiteral(" não aceitou a conexão"));
    EXPECT_FALSE(ftp.FTPConecta());
    // The library's own message mentions "connect", but the user only sees the Portuguese text.
    const QString shown = dialogs.shown().value(0);
    const QString library = ftp.oFtp()->libraryText();
    ASSERT_TRUE(library.contains(QStringLiteral("connect"))) << library.toStdString();
    EXPECT_FALSE(shown.contains(library)) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("connect"))) << shown.toStdString();

    // Exactly one .LOG file is written. It holds the library text and host:port, and never the
    // password.
    const QStringList logs = QDir(PATHFEEDBACK()).entryList({QStringLiteral("*.LOG")}, QDir::Files);
    ASSERT_EQ(logs.size(), 1);
    QFile log(PATHFEEDBACK() + logs.first());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.contains(library.toUtf8())) << text.constData();
    EXPECT_TRUE(text.contains(QStringLiteral("127.0.0.1:%1").arg(port).toUtf8()));
    // The password must be non-empty, or the check below would pass for nothing.
    ASSERT_FALSE(main.FtpPass.isEmpty());
    EXPECT_FALSE(text.contains(main.FtpPass.toUtf8())) << "the FTP password reached the log";
}

} // namespace
} // namespace tivra
