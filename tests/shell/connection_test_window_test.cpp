/*
 * Runs the internet settings window's connection test against a local FTP central,
 * test::CentralPeer, with the server directory that central hands out. Each case sets the peer's
 * faults, writes an ini with passive FTP on the peer's port and copies in a login.xpz, from a
 * second peer with a different password when the case needs a wrong one. It then seeds the central
 * and store rows, loads the directory, and opens the shell. After that it shows TConfigInternet,
 * ticks the own-server box when asked, presses Testar, and reads the lines in the "etapas" list.
 */
#include "shell/installation/t_config_internet.h"

#include "base/application.h"
#include "exchange/server_directory_refresh.h"
#include "dialog_script.h"
#include "ftp_central_peer.h"
#include "shell_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tivra {
namespace {

// The list's texts in the order they were added.
QStringList lines(const QListWidget &list)
{
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << list.item(i)->text();
    return out;
}

// "Testar Conexão" against the central's FTP area, with the server directory the network hands
// out: each case ends at the step its fault breaks.
TEST(ConnectionTestWindow, RunsItsFiveStepsAndStopsAtTheOneThatFails)
{
    struct Case
    {
        const char *name;
        QStringList faults;
        bool wrongPassword;
        bool ownServer;
        QString last; // the last step told before the closing line
        bool passed;
    };
    const Case cases[] = {
        {"every step", {}, false, true, QStringLiteral("   Todos os testes foram efetuados com êxito!!! "), true},
        {"empty start folder", {QStringLiteral("empty-home")}, false, true, QStringLiteral("Etapa 3/5. ERRO: LIST"), false},
        {"wrong password", {}, true, true, QStringLiteral("Etapa 2/5. Erro ao conectar com o servidor FTP"), false},
        {"upload refused", {QStringLiteral("refuse-stor")}, false, true, QStringLiteral("Etapa 4/5. ERRO AO ENVIAR!"), false},
        // The makers' server has no entry in this network's directory.
        {"makers' server", {}, false, false,
         QStringLiteral("Marque \"Testa no servidor próprio\" para testar o servidor FTP da central."), false},
    };
    // Code 003 matches the central row seeded in each case.
    test::CentralPeer peer{{QStringLiteral("--code"), QStringLiteral("003")}};
    ASSERT_TRUE(peer.ready());
    // The same directory for a central whose password differs.
    test::CentralPeer other{{QStringLiteral("--code"), QStringLiteral("003"), QStringLiteral("--password"),
                             QStringLiteral("outra-senha-qualquer")}};
    ASSERT_TRUE(other.ready());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Faults are reset for each case on the same running peer.
        peer.setFaults(c.faults);
        test::ShellInstall shell;
        shell.ini("[Internet]\r\nPassive=Sim\r\nType=2\r\nFtpPort=" + QByteArray::number(peer.port) + "\r\n");
        // The other peer's directory holds a password this peer refuses.
        const QString directory = (c.wrongPassword ? other : peer).file(QStringLiteral("login.xpz"));
        ASSERT_TRUE(QFile::copy(directory, shell.install.file(QStringLiteral("login.xpz"))));
        shell.sql({test::centralRow(QStringLiteral("003")),
                   test::storeRow(QStringLiteral("000101"), QStringLiteral("MERCADO UM"), QStringLiteral("11222333000181"))});
        shell.app = std::make_unique<TApplication>(shell.install.path());
        // The server directory is loaded into the application before the shell opens.
        loadServerDirectory(*shell.app);
        test::DialogScript dialogs; // every outcome is a line of the list, never a box
        shell.open();

        TConfigInternet window(*shell.app);
        window.show();
        auto *own = window.findChild<QCheckBox *>(QStringLiteral("servidorProprio"));
        ASSERT_TRUE(own);
        // Space ticks the box; it stays unticked only in the makers' server case.
        if (c.ownServer)
            QTest::keyClick(own, Qt::Key_Space);
        auto *test = window.findChild<QPushButton *>(QStringLiteral("btnTestar"));
        ASSERT_TRUE(test);
        // The list is read right after the key, so by then the test has run its steps.
        QTest::keyClick(test, Qt::Key_Space);
        const QStringList told = lines(*window.findChild<QListWidget *>(QStringLiteral("etapas")));
        ASSERT_GE(told.size(), 2) << told.join(u'|').toStdString();
        EXPECT_EQ(told.first(), QStringLiteral("Etapa 1/5. Conexão de internet estabelecida com êxito!"));
        // When the test passes, the last line is the success line; otherwise the last line is the
        // closing failure line and the step before it is the one checked.
        const QString last = c.passed ? told.last() : told.at(told.size() - 2);
        // The own-server hint ends its line instead of starting it, so either end may match.
        EXPECT_TRUE(last.startsWith(c.last) || last.endsWith(c.last)) << told.join(u'|').toStdString();
        EXPECT_EQ(told.last() == QStringLiteral("NÃO FOI POSSÍVEL EXECUTAR O TESTE COM ÊXITO"), !c.passed);
        EXPECT_TRUE(window.isVisible());
        // Steps counted out of five, whichever server; the default names the entry it lacks.
        for (const QString &l : told)
            EXPECT_FALSE(l.startsWith(QLatin1String("Etapa")) && !l.mid(7, 2).startsWith(QLatin1String("/5"))) << l.toStdString();
        if (!c.ownServer) {
            EXPECT_TRUE(told.join(u'\n').contains(QStringLiteral("falta a entrada \"TIVRA\""))) << told.join(u'|').toStdString();
        }
        if (c.passed) {
            EXPECT_TRUE(told.contains(QStringLiteral("Etapa 3/5. LIST OK!")));
            // A passed test leaves TESTE1.LOG fetched into the application folder, with this text.
            QFile fetched(QDir(shell.app->cDirectory).filePath(QStringLiteral("TESTE1.LOG")));
            ASSERT_TRUE(fetched.open(QIODevice::ReadOnly));
            EXPECT_EQ(QString::fromLatin1(fetched.readAll()), QStringLiteral("ARQUIVO DE TESTE PARA CONEXÃO DE FTP"));
        }
    }
}

} // namespace
} // namespace tivra
