// The link to the server: TLS checked against a CA file when the server offers it (and demands
// it), TLS required by the settings, and what the user is told when the server refuses.
#include "base/ini_file.h"
#include "data/db/database.h"
#include "data/db/server_link.h"
#include "server_fixture.h"
#include "tls_server_suite.h"

namespace tivra::test {
namespace {

// Working settings changed one way, and what their refusal says and where it sends the user.
struct Refusal
{
    const char *what;
    void (*change)(db::ServerSettings &);
    const char *said;
    const char *look;
};

// The message refusing `settings` changed as `k` says (failures when it is no refusal, or one
// that does not say so).
QString expectRefused(const db::ServerSettings &settings, const Refusal &k)
{
    db::ServerSettings changed = settings;
    k.change(changed);
    db::Connection c;
    EXPECT_FALSE(c.open(changed));
    const QString said = c.lastError().message;
    EXPECT_TRUE(said.contains(QString::fromUtf8(k.said))) << said.toStdString();
    EXPECT_TRUE(said.contains(QString::fromUtf8(k.look))) << said.toStdString();
    return said;
}

// The server of the suite, and settings that reach it checked against its authority.
class TlsServer : public TlsServerSuite
{
protected:
    void SetUp() override
    {
        TlsServerSuite::SetUp();
        if (HasFatalFailure())
            return;
        settings.host = peer->host();
        settings.port = peer->port();
        settings.database = QStringLiteral("loja");
        settings.user = QStringLiteral("tivra");
        settings.password = QStringLiteral("segredo");
        settings.caFile = certificates->ca();
    }

    QString refusal(const db::ServerSettings &s)
    {
        db::Connection c;
        EXPECT_FALSE(c.open(s));
        return c.lastError().message;
    }

    db::ServerSettings settings;
};

TEST_F(TlsServer, ALinkCheckedAgainstTheCaFileIsEncrypted)
{
    db::Connection c;
    ASSERT_TRUE(c.open(settings)) << c.lastError().message.toStdString();
    EXPECT_FALSE(c.server()->cipher().isEmpty());
    db::Statement st(c, QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS WHERE "
                                       "VARIABLE_NAME = 'SSL_CIPHER'"));
    ASSERT_EQ(st.step(), db::Statement::Step::Row);
    EXPECT_EQ(st.value(0).toString(), c.server()->cipher());
}

// The certificate and the name are both checked; the message names the TLS and where to look.
TEST_F(TlsServer, ACertificateOfAnotherAuthorityOrNameIsRefused)
{
    struct Case
    {
        const char *what;
        QString caFile;
        QString host;
    };
    const Case cases[] = {
        {"the system's authorities do not know the test authority", QString(), QStringLiteral("127.0.0.1")},
        {"the certificate names 127.0.0.1, not localhost", certificates->ca(), QStringLiteral("localhost")},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        db::ServerSettings s = settings;
        s.caFile = k.caFile;
        s.host = k.host;
        const QString said = refusal(s);
        EXPECT_TRUE(said.contains(QStringLiteral("conexão segura (TLS)"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("CertificadoCA"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("[BancoDeDados]"))) << said.toStdString();
    }
}

TEST_F(TlsServer, WhatTheUserGotWrongIsSaidInPortugueseWithWhereToLook)
{
    const Refusal cases[] = {
        {"wrong password", [](db::ServerSettings &s) { s.password = QStringLiteral("errada"); },
         "recusou o usuário \"tivra\" ou a sua senha", "Verifique Usuario e Senha na seção [BancoDeDados]"},
        {"unknown user", [](db::ServerSettings &s) { s.user = QStringLiteral("ninguem"); },
         "recusou o usuário \"ninguem\"", "Verifique Usuario e Senha"},
        {"database of another user", [](db::ServerSettings &s) { s.database = QStringLiteral("mysql"); },
         "não tem acesso ao banco de dados", "Verifique Usuario e Banco"},
        {"nobody listens", [](db::ServerSettings &s) { s.port = 1; },
         "Não foi possível alcançar o servidor", "Servidor e Porta na seção [BancoDeDados]"},
    };
    for (const Refusal &k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_FALSE(expectRefused(settings, k).contains(QStringLiteral("segredo")));
    }
}

// The shared test server offers no TLS: met in the clear, unless the settings require TLS or name
// the authority to check the server against (a link stripped of its TLS is refused).
TEST(ServerWithoutTls, IsMetInTheClearUnlessTlsIsRequired)
{
    const db::ServerSettings s = freshServerDatabase();
    ASSERT_FALSE(s.database.isEmpty()) << MariaDbPeer::shared().error().toStdString();
    {
        db::Connection c;
        ASSERT_TRUE(c.open(s)) << c.lastError().message.toStdString();
        EXPECT_TRUE(c.server()->cipher().isEmpty());
    }
    const Refusal cases[] = {
        {"a database the server does not hold", [](db::ServerSettings &k) { k.database = QStringLiteral("nao_existe"); },
         "O banco de dados \"nao_existe\" não existe", "Verifique Banco na seção [BancoDeDados]"},
        {"an authority named", [](db::ServerSettings &k) { k.caFile = QStringLiteral("/nao/importa/ca.pem"); },
         "não oferece conexão segura (TLS)", "CertificadoCA"},
        {"TLS required", [](db::ServerSettings &k) { k.requireTls = true; }, "não oferece conexão segura (TLS)",
         "ExigeTLS"},
    };
    for (const Refusal &k : cases) {
        SCOPED_TRACE(k.what);
        expectRefused(s, k);
    }
}

TEST(ServerSettingsTls, TheCaFileIsBesideTheSettingsFileAndTlsMayBeRequired)
{
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("tivra.ini")));
    ini.setValue(db::kServerSection, QStringLiteral("Servidor"), QStringLiteral("10.0.0.5"));
    ini.setValue(db::kServerSection, QStringLiteral("Banco"), QStringLiteral("loja"));
    ini.setValue(db::kServerSection, QStringLiteral("CertificadoCA"), QStringLiteral("ca.pem"));
    ini.setValue(db::kServerSection, QStringLiteral("ExigeTLS"), QStringLiteral("Sim"));
    const db::ServerSettings s = db::readServerSettings(ini);
    EXPECT_EQ(s.caFile, dir.filePath(QStringLiteral("ca.pem")));
    EXPECT_TRUE(s.requireTls);
    IniFile copy(dir.filePath(QStringLiteral("outro.ini")));
    db::writeServerSettings(copy, s);
    EXPECT_EQ(db::readServerSettings(copy).caFile, s.caFile);
    EXPECT_TRUE(db::readServerSettings(copy).requireTls);
}

} // namespace
} // namespace tivra::test
