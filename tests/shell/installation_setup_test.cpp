/*
 * Runs a new installation end to end against a central peer that serves FTP. The installation is
 * set up either through the first-start window or from an installation file, then downloads the
 * newest agenda and sends a request. The NewInstallation fixture starts the peer, writes the FTP
 * settings, loads the server directory and reads the peer's store list. Each test then opens the
 * main window through its set-up hook, checks what was written and calls downloadAndSend.
 * DialogScript answers the windows the program opens, so expectWindow calls are queued before the
 * action that opens them.
 */
#include "shell/installation/installation_start.h"
#include "shell/installation/t_configura_instalacao.h"

#include "base/ini_file.h"
#include "base/wait_until.h"
#include "data/data_source.h"
#include "exchange/download_window.h"
#include "exchange/send_window.h"
#include "exchange/server_directory_refresh.h"
#include "requests/request_windows.h"
#include "dialog_script.h"
#include "exchange/download_window.h"
#include "exchange/send_window.h"
#include "exchange/server_directory_refresh.h"
#include "ftp_central_peer.h"
#include "requests/request_windows.h"
#include "shell/services_wiring.h"
#include "shell_fixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace tivra {
namespace {

// One line of the peer's store list, with code, cnpj, razao and fantasia in the list's order.
struct PeerStore
{
    QString code, cnpj, razao, fantasia;
};

// Finds a named child of type T, records a test failure when it is missing, and returns null in
// that case.
template <typename T>
T *child(QWidget &parent, const char *name)
{
    T *found = parent.findChild<T *>(QString::fromLatin1(name));
    EXPECT_TRUE(found) << name;
    return found;
}

// A new installation beside a central whose orders go through its FTP area: only the settings
// the user would type in "Conexões" (the central's FTP port) and the server directory the
// network hands out.
class NewInstallation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Nothing below can run unless the peer is listening.
        ASSERT_TRUE(peer.ready());
        // Passive mode and the peer's port are the only connection settings written.
        shell.ini("[Internet]\r\nPassive=Sim\r\nType=2\r\nFtpPort=" + QByteArray::number(peer.port) + "\r\n");
        // The file is copied before TApplication is built, so loadServerDirectory finds it in the
        // installation folder.
        ASSERT_TRUE(QFile::copy(peer.file(QStringLiteral("login.xpz")), shell.install.file(QStringLiteral("login.xpz"))));
        shell.app = std::make_unique<TApplication>(shell.install.path());
        loadServerDirectory(*shell.app);
        ASSERT_TRUE(shell.app->oServers);
        registerInstallationWindows();
        registerRequestWindows();
        // The program's own download window and send.
        shell.services.mainWindow.downloadAndImport = test::programMainWindowWork().downloadAndImport;
        QFile list(peer.file(QStringLiteral("root/lojas.txt")));
        ASSERT_TRUE(list.open(QIODevice::ReadOnly));
        // Each line is split on semicolons, and only lines with exactly four fields count, which
        // skips blank and trailing lines.
        for (const QByteArray &line : list.readAll().split('\n')) {
            const QStringList f = QString::fromUtf8(line).trimmed().split(u';');
            if (f.size() == 4)
                stores.append({f.at(0), f.at(1), f.at(2), f.at(3)});
        }
        // The tests rely on exactly two stores, numbered 1 and 2.
        ASSERT_EQ(stores.size(), 2);
    }

    // The download window, as the user sees it through: it runs by itself, then "continue";
    // asked to, the user first prints the newest agenda from its end page.
    void expectDownload(bool printAgenda = false)
    {
        // The window is shown, then polled for up to 60000 ms until PodeFechar is set.
        dialogs.expectWindow(QStringLiteral("TComunicacao"), [this, printAgenda](QDialog &dialog) {
            auto &window = static_cast<TComunicacao &>(dialog);
            window.show();
            WaitUntil(60000).run([&] { return window.PodeFechar; });
            // Page 2 is the end page; on any other page the error text is printed.
            EXPECT_EQ(window.page(), 2) << window.errorText().toStdString();
            if (printAgenda) {
                QWidget *printoutParent = nullptr;
                // The print window is expected only when asked for, and it must be parented to the
                // download window.
                dialogs.expectWindow(QStringLiteral("TImprimePauta"), [&](QDialog &printout) {
                    printoutParent = printout.parentWidget();
                    return 0;
                });
                child<QPushButton>(window, "btnImprimePauta")->click();
                EXPECT_EQ(printoutParent, &window);
            }
            // The download window may already have closed itself; btnSolicitacao is clicked only
            // while it is still visible.
            if (window.isVisible())
                window.findChild<QPushButton *>(QStringLiteral("btnSolicitacao"))->click();
            return window.result();
        });
    }

    // The newest agenda arrives; a request of the first store is sent and reaches the central.
    void downloadAndSend(TMenuPrincipal &w, bool printAgenda = false)
    {
        EXPECT_EQ(w.cID, QStringLiteral("003"));
        EXPECT_FALSE(w.FTPSite.isEmpty());
        expectDownload(printAgenda);
        // AcionaOpcao(1) opens the download window queued just above.
        EXPECT_TRUE(w.AcionaOpcao(1));
        // Takes the item of the highest agenda code, with ties broken by sr_recno, to build a
        // request of three units.
        const QVariantList item = w.DS->QueryRow(QStringLiteral(
            "SELECT codigo, ccdprod, codunid, preco, ccdlis FROM itemlst ORDER BY ccdlis DESC, sr_recno LIMIT 1"));
        ASSERT_EQ(item.size(), 5);
        // ?1 to ?4 are the row's product, unit, price and item code.
        ASSERT_TRUE(w.DS->RunDirect(
            QStringLiteral("INSERT INTO itemsol (CCDSOL, ITEMSEQ, CCDPROD, CODUNID, QTDEPED, PRECO, STATUS, CODLPROM) "
                           "VALUES ('abcd000001', '001', ?1, ?2, 3, ?3, 0, ?4)"),
            true, {item.at(1), item.at(2), item.at(3), item.at(0)}));
        ASSERT_TRUE(w.DS->RunDirect(
            QStringLiteral("INSERT INTO solicit (CODIGO, CCDFIC, CCDLIS, TOTAL, DATA, ORIGEM, NITEMS, STATUS) "
                           "VALUES ('abcd000001', ?1, ?2, ?3, ?4, 1, 1, 0)"),
            true, {stores.at(0).code, item.at(4), item.at(3).toDouble() * 3, QDate::currentDate()}));
        dialogs.expect(DialogKind::Info, QStringLiteral("Solicitação enviada com êxito!"));
        // Once the request is sent, its status becomes 1, and exactly one .PED file appears in the
        // central's order folder, named from the store code.
        EXPECT_TRUE(sendUnsentRequests(w, &w));
        EXPECT_EQ(shell.value(QStringLiteral("SELECT status FROM solicit WHERE codigo = 'abcd000001'")).toInt(), 1);
        const QStringList orders =
            QDir(peer.file(QStringLiteral("root/ZadErozodi/003/PEDIDOS"))).entryList({QStringLiteral("*.PED")}, QDir::Files);
        ASSERT_EQ(orders.size(), 1);
        EXPECT_TRUE(orders.first().startsWith(stores.at(0).code));
    }

    // The peer answers as central 003, so the set-up must end with that code.
    test::CentralPeer peer{{QStringLiteral("--code"), QStringLiteral("003")}};
    test::ShellInstall shell;
    test::DialogScript dialogs;
    QList<PeerStore> stores;
};

TEST_F(NewInstallation, IsSetUpThroughTheFirstStartWindowThenDownloadsAndSends)
{
    // With empty arguments no installation file is read, and the first-start window opens.
    shell.services.mainWindow.setUpInstallation = [](MainForm &w) { setUpInstallation(menuPrincipal(w), {}); };
    dialogs.expectWindow(QStringLiteral("TConfiguraInstalacao"), [this](QDialog &dialog) {
        auto &setup = static_cast<TConfiguraInstalacao &>(dialog);
        setup.show();
        // Three event passes let the window's size settle and then its position be applied.
        for (int i = 0; i < 3; ++i) // its size settles, then it is placed
            QCoreApplication::processEvents();
        // Before the main window is on the screen: centred on the screen.
        const QRect screen = setup.screen()->availableGeometry();
        // Within 4 pixels of the screen centre, measured as a Manhattan distance.
        EXPECT_LE((setup.frameGeometry().center() - screen.center()).manhattanLength(), 4)
            << setup.frameGeometry().x() << "," << setup.frameGeometry().y();
        QLineEdit *central = child<QLineEdit>(setup, "central");
        QTest::keyClicks(central, QStringLiteral("009"));
        QTest::keyClicks(child<QLineEdit>(setup, "razao"), QStringLiteral("Central de Compras Tres Ltda"));
        QTest::keyClicks(child<QLineEdit>(setup, "fantasia"), QStringLiteral("Rede Tres"));
        // One btnIncluir click per peer store; each click opens a TEditaLojas that is answered by
        // a handler queued below.
        for (int i = 0; i < stores.size(); ++i)
            QTest::mouseClick(child<QPushButton>(setup, "btnIncluir"), Qt::LeftButton);
        EXPECT_EQ(setup.storeCount(), 2);
        for (int i = 0; i < setup.storeCount(); ++i)
            QTest::keyClicks(setup.storeCode(i), stores.at(i).code);
        // A code the server directory does not know is refused and nothing is written.
        QTest::mouseClick(child<QPushButton>(setup, "btnGravar"), Qt::LeftButton);
        EXPECT_TRUE(setup.isVisible());
        EXPECT_EQ(shell.value(QStringLiteral("SELECT count(*) FROM central")).toInt(), 0);
        central->selectAll();
        QTest::keyClicks(central, QStringLiteral("003"));
        QTest::mouseClick(child<QPushButton>(setup, "btnGravar"), Qt::LeftButton);
        return setup.result();
    });
    // Inside it: the store editor for each store of the installation, then the refused code.
    for (const PeerStore &store : std::as_const(stores)) {
        dialogs.expectWindow(QStringLiteral("TEditaLojas"), [store](QDialog &editor) {
            editor.show();
            QTest::keyClicks(child<QLineEdit>(editor, "cnpj"), store.cnpj);
            QTest::keyClicks(child<QLineEdit>(editor, "razao"), store.razao);
            QTest::keyClicks(child<QLineEdit>(editor, "fantasia"), store.fantasia);
            QTest::keyClick(child<QLineEdit>(editor, "sequen"), Qt::Key_Home);
            // Home puts the cursor at the start of the field. The last two digits of the store
            // code become its position, which the lojseq check reads as 1 and 2.
            QTest::keyClicks(child<QLineEdit>(editor, "sequen"), store.code.right(2)); // 01, 02
            QTest::mouseClick(child<QPushButton>(editor, "btnContinua"), Qt::LeftButton);
            return editor.result();
        });
    }
    dialogs.expect(DialogKind::Alert, QStringLiteral("A central 009 não consta do arquivo de servidores"));
    // Stores registered in the set-up: no notice of a missing store follows.
    TMenuPrincipal &w = shell.open();
    ASSERT_FALSE(w.startupEnded());
    shell.show();
    EXPECT_EQ(shell.value(QStringLiteral("SELECT codigo || '|' || razao || '|' || fantasia FROM central")).toString(),
              QStringLiteral("003|CENTRAL DE COMPRAS TRES LTDA|REDE TRES"));
    EXPECT_EQ(shell.value(QStringLiteral("SELECT group_concat(codigo || ':' || cnpj, ' ') FROM lojas")).toString(),
              stores.at(0).code + u':' + stores.at(0).cnpj + u' ' + stores.at(1).code + u':' + stores.at(1).cnpj);
    EXPECT_EQ(w.tradeName(), QStringLiteral("REDE TRES"));
    // The positions typed in the store editor stay with the stores' codes.
    EXPECT_EQ(shell.value(QStringLiteral("SELECT group_concat(codigo || ':' || sequen, ' ') FROM lojseq")).toString(),
              stores.at(0).code + QStringLiteral(":1 ") + stores.at(1).code + QStringLiteral(":2"));
    downloadAndSend(w);
}

TEST_F(NewInstallation, IsSetUpFromAnInstallationFileOnTheCommandLineThenDownloadsAndSends)
{
    QByteArray text = "[Central]\r\nCodigo=003\r\nRazao=CENTRAL DE COMPRAS TRES LTDA\r\nFantasia=REDE TRES\r\n";
    // Builds one [LojaN] section per peer store, numbering both the sections and Sequencia from 1.
    for (int i = 0; i < stores.size(); ++i)
        text += "[Loja" + QByteArray::number(i + 1) + "]\r\nCodigo=" + stores.at(i).code.toLatin1() + "\r\nCNPJ="
                + stores.at(i).cnpj.toLatin1() + "\r\nRazao=" + stores.at(i).razao.toLatin1() + "\r\nFantasia="
                + stores.at(i).fantasia.toLatin1() + "\r\nSequencia=" + QByteArray::number(i + 1) + "\r\n";
    const QString path = shell.install.file(QStringLiteral("rede-tres.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    // As the program wires it: the file named relative to the folder the program starts in.
    shell.app->aArguments = {QStringLiteral("--instalacao=") + QDir::current().relativeFilePath(path)};
    shell.services.mainWindow.setUpInstallation = test::programMainWindowWork().setUpInstallation;
    // The message is matched by its opening, which names the central and the store count.
    dialogs.expect(DialogKind::Info, QStringLiteral("Instalação configurada para a central 003 - REDE TRES, com 2"));
    TMenuPrincipal &w = shell.open();
    ASSERT_FALSE(w.startupEnded());
    // The services the program wires to its main window, as it starts.
    const Services before = services();
    wireMainWindow(services(), w);
    shell.show();
    EXPECT_EQ(shell.value(QStringLiteral("SELECT group_concat(codigo || ':' || sequen, ' ') FROM lojseq")).toString(),
              stores.at(0).code + QStringLiteral(":1 ") + stores.at(1).code + QStringLiteral(":2"));
    // This time the agenda is also printed from the download window's end page.
    downloadAndSend(w, true);
    services() = before;
}

} // namespace
} // namespace tivra
