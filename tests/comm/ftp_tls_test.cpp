#include "comm/ftp_client.h"
#include "comm/ftp_exchange.h"

#include "base/application.h"
#include "base/ini_file.h"
#include "case_name.h"
#include "dialog_script.h"
#include "exchange_main_form.h"
#include "ftp_central_peer.h"
#include "notice_dialogs.h"
#include "temp_install.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tivra {
namespace {

using test::CentralPeer;
using Outcome = FtpClient::Outcome;
using Step = CentralPeer::LoginStep;

// The simulated central's agenda folder under its default code.
const QString kPautas = QStringLiteral("/ZadErozodi/003/PAUTAS");

// The central's own certificate, the system's authorities only, or a certificate file that is missing.
enum class Trust { TestCa, SystemOnly, MissingFile };

struct TlsCase
{
    const char *name;
    bool offered;  // the central offers AUTH TLS
    bool demanded; // FtpTLS=Sim
    bool seen;     // the host has spoken TLS before
    Trust trust;
    Outcome expected;
    bool overTls;        // the login the peer received came over TLS
    const char *message; // part of the error text, when it fails
};

class FtpTlsLevels : public ::testing::TestWithParam<TlsCase>
{
};

// TLS whenever the central offers it, checked; plain only with a central that never offered it;
// a failure says why, and then the peer has received no password at all.
TEST_P(FtpTlsLevels, TheLoginGoesOverTlsWheneverItCan)
{
    const TlsCase &c = GetParam();
    QTemporaryDir certs;
    const QString ca = certs.filePath(QStringLiteral("ca.pem"));
    CentralPeer peer(c.offered ? QStringList{QStringLiteral("--tls"), ca} : QStringList{});
    ASSERT_TRUE(peer.ready());
    FtpOptions options;
    options.host = peer.host;
    options.port = peer.port;
    options.user = peer.user;
    options.password = peer.password;
    options.passive = true;
    options.accessType = 2;
    options.tls = c.demanded;
    options.tlsSeen = c.seen;
    if (c.trust == Trust::TestCa)
        options.caFile = ca;
    else if (c.trust == Trust::MissingFile)
        options.caFile = certs.filePath(QStringLiteral("none.pem"));
    FtpClient ftp(options);

    ASSERT_EQ(ftp.connect(), c.expected) << ftp.errorText().toStdString();
    if (c.expected != Outcome::Ok) {
        EXPECT_TRUE(ftp.errorText().contains(QString::fromUtf8(c.message))) << ftp.errorText().toStdString();
        EXPECT_FALSE(ftp.usedTls());
        EXPECT_EQ(peer.logins(), QList<Step>{});
        return;
    }
    EXPECT_EQ(ftp.usedTls(), c.overTls);
    // Later commands of the session keep to its connection and its level.
    QList<FtpEntry> entries;
    ASSERT_EQ(ftp.list(kPautas, entries, QDate::currentDate()), Outcome::Ok) << ftp.errorText().toStdString();
    EXPECT_FALSE(entries.isEmpty());
    for (const Step &step : peer.logins())
        EXPECT_EQ(step.tls, c.overTls) << step.command.toStdString();
    ASSERT_GE(peer.logins().size(), 2);
    EXPECT_EQ(peer.logins().mid(0, 2),
              (QList<Step>{{QStringLiteral("USER"), c.overTls}, {QStringLiteral("PASS"), c.overTls}}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FtpTlsLevels,
    ::testing::Values(
        TlsCase{"offered_tried", true, false, false, Trust::TestCa, Outcome::Ok, true, ""},
        TlsCase{"offered_demanded", true, true, false, Trust::TestCa, Outcome::Ok, true, ""},
        TlsCase{"plain_first_time", false, false, false, Trust::TestCa, Outcome::Ok, false, ""},
        TlsCase{"plain_after_tls", false, false, true, Trust::SystemOnly, Outcome::NoConnection, false,
                "já usou conexão segura (TLS)"},
        TlsCase{"plain_but_demanded", false, true, false, Trust::SystemOnly, Outcome::NoConnection, false,
                "FtpTLS=Sim"},
        TlsCase{"offered_untrusted", true, false, false, Trust::SystemOnly, Outcome::NoConnection, false,
                "certificado de segurança do servidor 127.0.0.1 não pôde ser verificado"},
        TlsCase{"offered_missing_ca_file", true, false, false, Trust::MissingFile, Outcome::NoConnection, false,
                "certificado de segurança"}),
    [](const auto &info) { return test::caseName(info.index, info.param.name); });

// Through the main window's session: a central that spoke TLS once is held to it, in the
// settings file, and a later plain-only server under its name gets no password.
TEST(FtpTlsMemory, ACentralThatSpokeTlsIsNeverUsedInClearAgain)
{
    test::TempInstall install;
    std::unique_ptr<TApplication> app;
    test::ExchangeMainForm main;
    QStringList stops;
    QTemporaryDir certs;
    const QString ca = certs.filePath(QStringLiteral("ca.pem"));
    {
        CentralPeer secured({QStringLiteral("--tls"), ca});
        ASSERT_TRUE(secured.ready());
        ASSERT_TRUE(main.attach(secured, install, app));
        app->oIni->setValue(QStringLiteral("Internet"), QStringLiteral("FtpCAFile"), ca);
        TFtpExchange ftp(main);
        ASSERT_TRUE(ftp.FTPConecta());
        ftp.FTPDesconecta();
        EXPECT_EQ(secured.logins(),
                  (QList<Step>{{QStringLiteral("USER"), true}, {QStringLiteral("PASS"), true}}));
    }
    EXPECT_EQ(IniFile(install.file(QStringLiteral("tivra.ini"))).value(QStringLiteral("Internet"), QStringLiteral("FtpTLSHosts")),
              QStringLiteral("127.0.0.1"));

    // The same central, now without TLS (a new port stands for the same host).
    CentralPeer plain;
    ASSERT_TRUE(plain.ready());
    app->oIni->setValue(QStringLiteral("Internet"), QStringLiteral("FtpPort"), QString::number(plain.port));
    main.servers = std::make_unique<TLoginXPZ>(plain.file(QStringLiteral("login.xpz")), QByteArray("TIVRAXPZKEY"));
    ASSERT_TRUE(main.servers->Activate());
    TFtpExchange ftp(main);
    ftp.notice = test::showAsDialog;
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Stop, QStringLiteral("O servidor 127.0.0.1 já usou conexão segura (TLS) e agora só "
                                                    "aceita conexão sem proteção. Por segurança a conexão foi "
                                                    "recusada e a senha não foi enviada."));
    EXPECT_FALSE(ftp.FTPConecta());
    EXPECT_FALSE(main.FtpConected);
    EXPECT_EQ(plain.logins(), QList<Step>{});
}

} // namespace
} // namespace tivra
