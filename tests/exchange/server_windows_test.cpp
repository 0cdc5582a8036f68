/*
 * Tests the server settings window and the statistics window against a simulated central run by
 * CentralPeer. The ServerWindows fixture attaches a CountingMain to the peer and a temporary
 * install. It registers that form as the application's main form and clears it again in TearDown.
 * The settings test types into the Servidor30 and Servidor50 fields and checks what reaches the
 * ESTOQUE section on disk and which host the main form then uses. The statistics tests aim
 * Servidor50 and Porta50 at the peer or at a closed port, then wait for the table to fill or for
 * the window to close.
 */
#include "caption_cuts.h"
#include "base/application.h"
#include "base/ini_file.h"
#include "comm/socket_proposta.h"
#include "dialog_script.h"
#include "exchange/t_fm_configura_servidores.h"
#include "exchange/t_fm_estatistica.h"
#include "exchange_main_form.h"
#include "ftp_central_peer.h"
#include "temp_install.h"
#include "typed_keys.h"

#include "base/wait_until.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

namespace tivra::test {
namespace {

struct CountingMain : ExchangeMainForm
{
    // Counts each call, then forwards it so the real switch still takes place; attaching makes one
    // call, which is why a single save leads to two.
    void checkConfiguracoes() override
    {
        ++switchesApplied;
        ExchangeMainForm::checkConfiguracoes();
    }
    int switchesApplied = 0;
};

// An installation of central 001 beside the simulated central with its protocol server.
struct ServerWindows : ::testing::Test
{
    // Port 0 lets the peer choose a free server port, read back later as peer.serverPort.
    CentralPeer peer{{QStringLiteral("--code"), QStringLiteral("001"), QStringLiteral("--server-port"),
                      QStringLiteral("0")}};
    TempInstall install;
    std::unique_ptr<TApplication> app;
    CountingMain main;

    void SetUp() override
    {
        ASSERT_TRUE(peer.ready());
        ASSERT_TRUE(main.attach(peer, install, app));
        // attach fills app through its reference argument, so the main form can only be registered
        // after it returns.
        app->oMainForm = &main;
    }
    void TearDown() override
    {
        // app is still null if attach failed. main is declared after app and so is destroyed
        // first; clearing the pointer keeps app from holding a destroyed form while it is torn
        // down.
        if (app)
            app->oMainForm = nullptr;
    }
    QString setting(const char *key) const
    {
        return IniFile(app->NameINI()).value(QStringLiteral("ESTOQUE"), QString::fromLatin1(key), QStringLiteral("<none>"));
    }
    void pointAtTheCentralServer()
    {
        IniFile &ini = *app->oIni;
        ini.setValue(QStringLiteral("ESTOQUE"), QStringLiteral("Servidor50"), QStringLiteral("127.0.0.1"));
        ini.setValue(QStringLiteral("ESTOQUE"), QStringLiteral("Porta50"), QString::number(peer.serverPort));
        // Saved to disk as well as set in memory; the unreachable case below only sets the values
        // in memory.
        ASSERT_TRUE(ini.save());
    }
};

// Records a failure naming the missing widget but still returns the null pointer to the caller.
template <typename T>
T *child(QWidget &parent, const char *name)
{
    T *found = parent.findChild<T *>(QString::fromLatin1(name));
    EXPECT_TRUE(found) << name;
    return found;
}

TEST_F(ServerWindows, SettingsFormWritesOrClearsTheOverridesAndCancelWritesNothing)
{
    // The directory's host of the central's server, when nothing overrides it.
    const QString directoryHost = centralServerHost(main);
    ASSERT_FALSE(directoryHost.isEmpty());
    {
        TFmConfiguraServidores window(main);
        window.show();
        QApplication::setActiveWindow(&window);
        auto *stock = child<QLineEdit>(window, "Servidor30");
        auto *central = child<QLineEdit>(window, "Servidor50");
        EXPECT_TRUE(stock->text().isEmpty());
        stock->setFocus();
        typeText(stock, QStringLiteral("estoque.rede.com.br"));
        QTest::keyClick(stock, Qt::Key_Tab);
        // The surrounding spaces check that the saved host is trimmed.
        typeText(central, QStringLiteral("  propostas.rede.com.br "));
        QTest::keyClick(central, Qt::Key_Tab);
        // Relies on the tab order Servidor30, Servidor50, then the save button, so two tabs leave
        // the button focused and Space presses it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); // "Gravar"
        // Result 1 means the dialog was accepted; cancelling below gives 0.
        EXPECT_EQ(window.result(), 1);
    }
    EXPECT_EQ(setting("Servidor30"), QStringLiteral("estoque.rede.com.br"));
    EXPECT_EQ(setting("Servidor50"), QStringLiteral("propostas.rede.com.br"));
    EXPECT_EQ(main.switchesApplied, 2); // once when attached, once by "Gravar"
    EXPECT_EQ(centralServerHost(main), QStringLiteral("propostas.rede.com.br"));

    {
        // Cancel: nothing typed is written.
        TFmConfiguraServidores window(main);
        window.show();
        auto *central = child<QLineEdit>(window, "Servidor50");
        EXPECT_EQ(central->text(), QStringLiteral("propostas.rede.com.br"));
        central->setFocus();
        // Ctrl+A selects the prefilled host, so the typed text replaces it instead of being
        // appended.
        QTest::keyClick(central, Qt::Key_A, Qt::ControlModifier);
        typeText(central, QStringLiteral("outro"));
        QTest::mouseClick(child<QPushButton>(window, "BtnCancelar"), Qt::LeftButton);
        EXPECT_EQ(window.result(), 0);
    }
    EXPECT_EQ(setting("Servidor50"), QStringLiteral("propostas.rede.com.br"));

    {
        // Empty fields: the next sessions go back to the server directory's hosts.
        TFmConfiguraServidores window(main);
        window.show();
        // Both fields are selected and deleted, so each override is saved empty rather than left
        // alone.
        for (const char *name : {"Servidor30", "Servidor50"}) {
            auto *field = child<QLineEdit>(window, name);
            field->setFocus();
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(field, Qt::Key_Delete);
        }
        QTest::mouseClick(child<QPushButton>(window, "BtnGravar"), Qt::LeftButton);
        EXPECT_EQ(window.result(), 1);
    }
    EXPECT_EQ(setting("Servidor30"), QString());
    EXPECT_EQ(setting("Servidor50"), QString());
    // With both overrides empty, the main form falls back to the host the directory names.
    EXPECT_EQ(centralServerHost(main), directoryHost);
}

TEST_F(ServerWindows, StatisticsShowOneRowPerTextWithEmptyOnesGrey)
{
    pointAtTheCentralServer();
    DialogScript dialogs;
    TFmEstatisticaVIRIVAverov window(main);
    window.show();
    auto *list = child<QTableWidget>(window, "oBrw");
    // Waiting also stops if the window closes, so a failed query ends the wait without using the
    // full 30 seconds.
    WaitUntil(30000).run([&] { return list->rowCount() > 0 || !window.isVisible(); });
    // The peer answers with five texts; only the third is empty, and it must be painted grey
    // (128,128,128) while the rest are white.
    ASSERT_EQ(list->rowCount(), 5);
    EXPECT_EQ(list->horizontalHeaderItem(0)->text(), QStringLiteral("Info"));
    for (int row = 0; row < 5; ++row) {
        const bool empty = list->item(row, 0)->text().isEmpty();
        EXPECT_EQ(empty, row == 2) << row;
        EXPECT_EQ(list->item(row, 0)->background().color(), empty ? QColor(128, 128, 128) : QColor(Qt::white));
    }
    EXPECT_EQ(test::captionCuts(window), QStringList());
    QTest::mouseClick(child<QPushButton>(window, "BtnOk"), Qt::LeftButton);
    EXPECT_EQ(window.result(), 1);
}

TEST_F(ServerWindows, StatisticsWindowClosesWhenTheServerCannotBeReachedOrDoesNotAnswer)
{
    struct Case
    {
        bool reachable;
        QStringList faults;
    };
    // Two cases: a port with nothing listening, and a reachable peer told to answer with an error
    // reply.
    for (const Case &c : {Case{false, {}}, Case{true, {QStringLiteral("error-reply:999")}}}) {
        if (c.reachable) {
            pointAtTheCentralServer();
        } else {
            quint16 closedPort;
            {
                // The probe's listening socket closes when the probe leaves this block, so the
                // port it got refuses connections.
                QTcpServer probe;
                probe.listen(QHostAddress::LocalHost);
                closedPort = probe.serverPort();
            }
            app->oIni->setValue(QStringLiteral("ESTOQUE"), QStringLiteral("Servidor50"), QStringLiteral("127.0.0.1"));
            app->oIni->setValue(QStringLiteral("ESTOQUE"), QStringLiteral("Porta50"), QString::number(closedPort));
        }
        // Set on every pass; the empty list of the first case leaves the peer answering normally.
        peer.setFaults(c.faults);
        DialogScript dialogs;
        if (!c.reachable) {
            dialogs.expect(DialogKind::Alert, QStringLiteral("Não foi possível conectar ao servidor"));
            dialogs.expect(DialogKind::Alert, QStringLiteral("Não foi possível conectar ao VIRIVAverov "));
        } else {
            dialogs.expect(DialogKind::Alert, QString());
        }
        TFmEstatisticaVIRIVAverov window(main);
        window.show();
        // In both cases the window must close by itself; its table stays empty.
        WaitUntil(30000).run([&] { return !window.isVisible(); });
        EXPECT_FALSE(window.isVisible()) << c.reachable;
        EXPECT_EQ(child<QTableWidget>(window, "oBrw")->rowCount(), 0);
    }
}

} // namespace
} // namespace tivra::test
