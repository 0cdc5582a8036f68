/*
 * Tests STRINGODBC, which builds an ODBC connection text for a central's database from the TIV.INI
 * in the current folder. The fixture points the application at a temporary install and its main
 * form, and makes that install the current folder for the length of each test. It also checks that
 * the password read is masked in logs, and that a central other than the one asked for is only
 * accepted under the marked test setup.
 */
#include "base/application.h"
#include "base/error_secrets.h"
#include "comm/builtin_endpoints.h"
#include "dialog_script.h"
#include "exchange_main_form.h"
#include "notice_dialogs.h"
#include "temp_install.h"

#include <QDir>

#include <gtest/gtest.h>

namespace tivra::test {
namespace {

// An installation whose settings file lies in the current folder, as ".\TIV.INI" expects.
struct NetworkDatabase : ::testing::Test
{
    TempInstall install;
    TApplication app{install.path()};
    ExchangeMainForm main;
    // Member initializers run before the constructor body changes the current folder, so this
    // keeps the folder the destructor must return to.
    QString before = QDir::currentPath();

    NetworkDatabase()
    {
        app.oMainForm = &main;
        QDir::setCurrent(install.path());
    }
    ~NetworkDatabase() override
    {
        QDir::setCurrent(before);
        app.oMainForm = nullptr;
        // Clears secrets gathered during the test, such as the password read from the settings, so
        // they do not carry into the next test.
        clearSecrets();
    }
};

TEST_F(NetworkDatabase, SettingsReplaceOnlyTheirPartAndNothingSecretIsBuiltIn)
{
    struct Case
    {
        QByteArray ini;
        const char *text;
    };
    // An empty settings file gives the defaults. Section and key names are matched whatever their
    // case, DSN fills SERVER, USER fills UID and Porta fills PORT, and each key only replaces its
    // own part.
    const Case cases[] = {
        {"", "DATABASE=dtbDemo;DRIVER={MySQL ODBC 3.51 Driver};OPTION=0;PWD=;PORT=0;SERVER=;UID=dtbDemo"},
        {"[ODBC]\r\nDatabase=dtbRede\r\n",
         "DATABASE=dtbRede;DRIVER={MySQL ODBC 3.51 Driver};OPTION=0;PWD=;PORT=0;SERVER=;UID=dtbDemo"},
        {"[odbc]\r\ndsn=10.1.1.20\r\nUSER=rede\r\nPWD=segredo-rede\r\n",
         "DATABASE=dtbDemo;DRIVER={MySQL ODBC 3.51 Driver};OPTION=0;PWD=segredo-rede;PORT=0;SERVER=10.1.1.20;"
         "UID=rede"},
        {"[ODBC]\r\nDSN=10.1.1.20\r\nPorta=3307\r\n",
         "DATABASE=dtbDemo;DRIVER={MySQL ODBC 3.51 Driver};OPTION=0;PWD=;PORT=3307;SERVER=10.1.1.20;UID=dtbDemo"},
    };
    main.cID = QStringLiteral("001");
    for (const Case &c : cases) {
        install.write(QStringLiteral("TIV.INI"), c.ini);
        EXPECT_EQ(STRINGODBC(QStringLiteral("002"), showAsDialog), QString::fromLatin1(c.text)) << c.ini.constData();
    }
    // The password is a secret from the moment it is read: no log carries it.
    EXPECT_FALSE(maskSecrets(QStringLiteral("falhou com segredo-rede")).contains(QLatin1String("segredo-rede")));
}

TEST_F(NetworkDatabase, OtherCentralsOnlyOnATestInstallationOfCentral999WithTheMarker)
{
    struct Case
    {
        const char *own, *asked;
        bool marker, accepted;
    };
    // From central 001, asking for 004 is accepted and asking for 005 is refused. Asking for 005
    // is accepted only when the own central is 999 and the Notebqs.bqs marker exists.
    const Case cases[] = {
        {"001", "004", false, true},
        {"001", "005", false, false},
        {"999", "005", false, false},
        {"999", "005", true, true},
        {"001", "005", true, false},
    };
    for (const Case &c : cases) {
        main.cID = QString::fromLatin1(c.own);
        // The marker is removed on every round so that a file from an earlier case does not decide
        // a later one.
        QFile::remove(install.file(QStringLiteral("Notebqs.bqs")));
        if (c.marker)
            install.write(QStringLiteral("Notebqs.bqs"), "");
        DialogScript dialogs;
        if (!c.accepted)
            dialogs.expect(DialogKind::Alert, QStringLiteral("Identificador da associação não configurado"));
        // STRINGODBC returns an optional text that is empty when the request is refused.
        EXPECT_EQ(STRINGODBC(QString::fromLatin1(c.asked), showAsDialog).has_value(), c.accepted) << c.own << c.asked << c.marker;
    }
}

} // namespace
} // namespace tivra::test
