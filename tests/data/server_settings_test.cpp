/*
 * Tests that database server settings written by writeServerSettings into an IniFile read back
 * unchanged, leave the file closed to group and others, name no SQLite file, and have their
 * password masked by maskSecrets. Writing an unset ServerSettings removes the server entry again.
 */
#include "base/error_secrets.h"
#include "base/ini_file.h"
#include "data/db/server_settings.h"
#include "temp_install.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace tivra;

namespace {

TEST(ServerSettings, KeptInTheOwnerOnlySettingsFileAndMaskedInLogs)
{
    test::TempInstall dir;
    const QString path = dir.file(QStringLiteral("tivra.ini"));
    {
        IniFile ini(path);
        EXPECT_FALSE(db::readServerSettings(ini).isSet()) << "no section: the installation's own SQLite file";
        db::ServerSettings s;
        s.host = QStringLiteral("servidor.loja");
        s.port = 3307;
        s.database = QStringLiteral("tivra");
        s.user = QStringLiteral("caixa");
        s.password = QStringLiteral("s3nh@-do-banco");
        db::writeServerSettings(ini, s);
        ASSERT_TRUE(ini.save());
    }
    // The check runs after the IniFile has saved and gone out of scope, so it sees the file as
    // written to disk.
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    const IniFile ini(path);
    const db::ServerSettings back = db::readServerSettings(ini);
    EXPECT_TRUE(back.isSet());
    // where() joins host, port and database as host:port/database.
    EXPECT_EQ(back.where(), QStringLiteral("servidor.loja:3307/tivra"));
    EXPECT_EQ(back.user, QStringLiteral("caixa"));
    EXPECT_EQ(back.password, QStringLiteral("s3nh@-do-banco"));
    // Once the password is known from the settings, any log text that contains it comes out of
    // maskSecrets without it.
    EXPECT_FALSE(maskSecrets(QStringLiteral("falhou com s3nh@-do-banco")).contains(QStringLiteral("s3nh@")));
    EXPECT_FALSE(ini.value(QStringLiteral("BancoDeDados"), QStringLiteral("Arquivo"), QString()).size())
        << "no setting names the SQLite file";
}

TEST(ServerSettings, AnUnsetServerRemovesTheSection)
{
    test::TempInstall dir;
    IniFile ini(dir.file(QStringLiteral("tivra.ini")));
    db::ServerSettings s;
    s.host = QStringLiteral("h");
    s.database = QStringLiteral("d");
    db::writeServerSettings(ini, s);
    // An empty ServerSettings is unset, so writing it clears the Servidor value written just
    // before.
    db::writeServerSettings(ini, db::ServerSettings{});
    EXPECT_TRUE(ini.value(QStringLiteral("BancoDeDados"), QStringLiteral("Servidor"), QString()).isEmpty());
}

} // namespace
