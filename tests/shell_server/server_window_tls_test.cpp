// The window that moves an installation to a server, or joins one there, keeps the link's TLS:
// the authority named in the settings is offered, checked on the link and written back with the
// server, and so is TLS required; a join from an installation file keeps them too. The server takes TLS links only, its certificate from a
// throw-away authority that no system knows.
#include "base/ini_file.h"
#include "base/win_path.h"
#include "data/db/server_link.h"
#include "dialog_script.h"
#include "../data_server/server_fixture.h"
#include "shell/installation/installation_start.h"
#include "shell/installation/t_migra_servidor.h"
#include "shell_fixture.h"
#include "tls_server_suite.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <memory>

namespace tivra::test {
namespace {

class ServerWindowTls : public TlsServerSuite
{
protected:
    // A station whose settings name the authority (beside them) and require TLS, no server yet.
    static void prepare(ShellInstall &station)
    {
        ASSERT_TRUE(QFile::copy(certificates->ca(), station.install.file(QStringLiteral("autoridade.pem"))));
        station.ini("[Ajuste]\r\nVersao=28\r\n[BancoDeDados]\r\nCertificadoCA=autoridade.pem\r\nExigeTLS=S\r\n");
        station.app = std::make_unique<TApplication>(station.install.path());
    }

    // Types the server into the window (the TLS fields as they came) and presses `button`.
    static void typeAndPress(ShellInstall &station, const char *button)
    {
        TMigraServidor window(*station.app);
        window.show();
        auto *ca = window.findChild<QLineEdit *>(QStringLiteral("certificadoca"));
        auto *requireTls = window.findChild<QCheckBox *>(QStringLiteral("exigetls"));
        ASSERT_NE(ca, nullptr);
        ASSERT_NE(requireTls, nullptr);
        EXPECT_EQ(ca->text(), station.install.file(QStringLiteral("autoridade.pem")));
        EXPECT_TRUE(requireTls->isChecked());
        QTest::keyClicks(window.findChild<QLineEdit *>(QStringLiteral("servidor")), peer->host());
        auto *port = window.findChild<QSpinBox *>(QStringLiteral("porta"));
        port->selectAll();
        QTest::keyClicks(port, QString::number(peer->port()));
        QTest::keyClicks(window.findChild<QLineEdit *>(QStringLiteral("banco")), QStringLiteral("loja"));
        QTest::keyClicks(window.findChild<QLineEdit *>(QStringLiteral("usuario")), QStringLiteral("tivra"));
        QTest::keyClicks(window.findChild<QLineEdit *>(QStringLiteral("senha")), QStringLiteral("segredo"));
        QTest::mouseClick(window.findChild<QPushButton *>(QString::fromLatin1(button)), Qt::LeftButton);
    }

    // The settings written name the server, the authority and TLS required, and open a link in TLS.
    static void expectTlsKept(ShellInstall &station)
    {
        const IniFile ini(resolvePath(station.install.path(), QStringLiteral("Tivra.ini")));
        const db::ServerSettings saved = db::readServerSettings(ini);
        EXPECT_EQ(saved.host, peer->host());
        EXPECT_EQ(saved.database, QStringLiteral("loja"));
        EXPECT_EQ(saved.caFile, station.install.file(QStringLiteral("autoridade.pem")));
        EXPECT_TRUE(saved.requireTls);
        EXPECT_TRUE(db::settingIsYes(ini.value(db::kServerSection, QStringLiteral("ExigeTLS"), QString())));
        db::Connection c;
        ASSERT_TRUE(c.open(saved)) << c.lastError().message.toStdString();
        EXPECT_FALSE(c.server()->cipher().isEmpty());
    }
};

TEST_F(ServerWindowTls, AMoveAndAJoinCheckTheServerAgainstTheNamedAuthorityAndKeepItWithTlsRequired)
{
    ShellInstall first;
    prepare(first);
    first.sql({storeRow(QStringLiteral("000101"), QStringLiteral("MERCADO UM"), QStringLiteral("11222333000181")),
               centralRow(QStringLiteral("003"))});
    {
        DialogScript dialogs;
        dialogs.expect(DialogKind::Info, QStringLiteral("copiados para o servidor"));
        typeAndPress(first, "btnSalvar");
    }
    expectTlsKept(first);

    ShellInstall second;
    prepare(second);
    {
        DialogScript dialogs;
        dialogs.expect(DialogKind::Info, QStringLiteral("associado(s)"));
        typeAndPress(second, "btnUsarExistente");
    }
    expectTlsKept(second);

    // A third joins from an installation file that names the server alone: its own authority
    // and TLS requirement stay.
    ShellInstall third;
    prepare(third);
    third.install.write(QStringLiteral("loja.ini"),
                        QStringLiteral("[BancoDeDados]\r\nServidor=%1\r\nPorta=%2\r\nBanco=loja\r\nUsuario=tivra\r\n"
                                       "Senha=segredo\r\n")
                            .arg(peer->host())
                            .arg(peer->port())
                            .toLatin1());
    {
        DialogScript dialogs;
        dialogs.expect(DialogKind::Info, QStringLiteral("associado(s)"));
        EXPECT_TRUE(joinFromInstallationFile(*third.app, {QStringLiteral("--instalacao=loja.ini")}, third.install.path()));
    }
    expectTlsKept(third);
}

} // namespace
} // namespace tivra::test
