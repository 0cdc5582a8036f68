#include "base/error_secrets.h"
#include "base/ini_file.h"
#include "comm/smtp_mail.h"
#include "temp_install.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace tivra;

// The mailbox password lives in the settings file: it must never reach an error log, and the
// file holding it must not be readable by other users of the machine.
TEST(SmtpAccount, PasswordIsMaskedAndTheSettingsFileMadePrivate)
{
    test::TempInstall install;
    install.write(QStringLiteral("tivra.ini"),
                  "[Email]\r\nServidor=mail.exemplo\r\nUsuario=loja\r\nSenha=segredo-da-loja\r\n");
    QFile::setPermissions(install.file(QStringLiteral("tivra.ini")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    IniFile ini(install.file(QStringLiteral("tivra.ini")));

    const SmtpAccount account = SmtpAccount::fromSettings(ini);

    EXPECT_EQ(account.password, QStringLiteral("segredo-da-loja"));
    EXPECT_FALSE(maskSecrets(QStringLiteral("falha: senha segredo-da-loja recusada"))
                     .contains(QStringLiteral("segredo-da-loja")));
    EXPECT_FALSE(QFile::permissions(install.file(QStringLiteral("tivra.ini"))) & QFileDevice::ReadOther);
    clearSecrets();
}
