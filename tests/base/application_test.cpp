/*
 * Builds a TApplication over a temporary install folder and checks what it derives from that
 * folder: the system id from the executable name, the settings file as spelled on disk, the
 * Internet section read from it, and the folder layout and folder functions. Each test writes its
 * settings file before constructing the application, because the settings are read at construction
 * or on SetIDSIS.
 */
#include "base/application.h"
#include "base/ini_file.h"
#include "base/pastas.h"

#include "temp_install.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace tivra;

TEST(Application, SystemIdNamesTheSettingsFileAndInternetSettings)
{
    struct Case
    {
        // iniOnDisk is the exact file name written, and NameINI must return that spelling,
        // whatever letter case the id has.
        const char *executable, *iniOnDisk, *id;
    } cases[] = {
        {"tivra", "Tivra.ini", "tivra"},
        {"/opt/x/loja2", "LOJA2.INI", "loja2"},
        {"tivra.exe", "tivra.ini", "tivra"},
    };
    for (const Case &c : cases) {
        test::TempInstall install;
        install.write(QString::fromLatin1(c.iniOnDisk),
                      "[Internet]\r\nType=0\r\nProxy=proxy.local:3128\r\nPassive=Sim\r\n[Printer]\r\nLeft=3\r\n");
        // The executable is given as a path; the /opt/x/loja2 and tivra.exe cases show that only
        // its base name, without extension, becomes the id.
        TApplication app(install.path(), QString::fromLatin1(c.executable));
        EXPECT_EQ(app.IDSis, QString::fromLatin1(c.id));
        EXPECT_EQ(QFileInfo(app.NameINI()).fileName(), QString::fromLatin1(c.iniOnDisk));
        EXPECT_EQ(app.InternetCFG.iType, 1); // 0 reads as 1
        EXPECT_TRUE(app.InternetCFG.iPassivo);
        EXPECT_TRUE(app.InternetCFG.Proxy().isEmpty()); // only type 3 uses the proxy
        EXPECT_EQ(app.ReadIni(QStringLiteral("printer"), QStringLiteral("LEFT"), 0).toNumber(), 3);
        // cFileName joins the install folder with the executable's file name and drops any folder
        // the given path carried.
        EXPECT_EQ(app.cFileName, app.cDirectory + QFileInfo(QString::fromLatin1(c.executable)).fileName());
    }
}

TEST(Application, ChangingTheSystemIdReloadsTheInternetSettings)
{
    test::TempInstall install;
    install.write(QStringLiteral("outro.ini"), "[Internet]\r\nType=3\r\nProxy=p:8080\r\nProxyPass=*.local\r\n");
    // Constructed without an executable name, the application has not read outro.ini, so its
    // type-3 proxy is not yet visible.
    TApplication app(install.path());
    EXPECT_TRUE(app.InternetCFG.Proxy().isEmpty());
    app.SetIDSIS(QStringLiteral("outro"));
    EXPECT_EQ(app.InternetCFG.Proxy(), QStringLiteral("p:8080"));
    EXPECT_EQ(app.InternetCFG.ProxyPass(), QStringLiteral("*.local"));

    // Save writes the flag back as the text Sim, the same spelling the first test reads as true.
    app.InternetCFG.iPassivo = true;
    IniFile ini(app.NameINI());
    app.InternetCFG.Save(ini);
    EXPECT_EQ(IniFile(app.NameINI()).value(QStringLiteral("Internet"), QStringLiteral("Passive"), QString()),
              QStringLiteral("Sim"));
    // The proxy settings are readable by their owner only.
    EXPECT_EQ(QFile::permissions(app.NameINI()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}

TEST(Application, FolderLayoutAndFolderFunctions)
{
    test::TempInstall install;
    QDir(install.path()).mkdir(QStringLiteral("FEEDBACK")); // made by an older version
    {
        TApplication app(install.path());
        const QString p = app.cDirectory;
        EXPECT_TRUE(p.endsWith(QLatin1Char('/')));
        EXPECT_TRUE(QFileInfo(p + QStringLiteral("Schema")).isDir());
        EXPECT_TRUE(QFileInfo(p + QStringLiteral("Log")).isDir());
        EXPECT_FALSE(QFileInfo::exists(p + QStringLiteral("Feedback"))); // the existing one serves
        // PATHFEEDBACK keeps the upper-case spelling of the folder already on disk.
        EXPECT_EQ(PATHFEEDBACK(), p + QStringLiteral("FEEDBACK/"));
        EXPECT_EQ(PATHRTF(), p + QStringLiteral("RTF/"));
        EXPECT_EQ(PATHLOGERRO(), p + QStringLiteral("Log/Erros/"));
        // A folder given is found whatever the letter case of the one on disk (a folder of the
        // test's own: the machine's root is no test's to read).
        const QString own = install.path() + QStringLiteral("/dados");
        EXPECT_EQ(PATHTIV(own + QStringLiteral("/tiv")), own + QStringLiteral("/tiv/"));
        ASSERT_TRUE(QDir(install.path()).mkpath(QStringLiteral("DADOS/Tiv")));
        // Once a differently cased DADOS/Tiv exists, PATHTIV answers with the disk's spelling plus
        // a trailing slash.
        EXPECT_EQ(PATHTIV(own + QStringLiteral("/tiv")), install.path() + QStringLiteral("/DADOS/Tiv/"));
        EXPECT_EQ(CURPATH(), p);
        EXPECT_EQ(LOGINXPZ(), p + QStringLiteral("login.xpz"));
    }
    // Without an application object every folder function answers the current folder.
    EXPECT_EQ(PATHEXPORT(), withSlash(QDir::currentPath()));
    // Leaving the block destroyed the application, so no current application is set.
    EXPECT_EQ(currentApplication(), nullptr);
}
