/*
 * Starts the main window over throw-away installations and checks what the start-up does: the
 * folders it makes, the settings it reads, migrations chosen by the recorded Versao number, the
 * logging of a failing step, its warnings and the permissions of files holding passwords. Tests
 * that need a fixed clock set services().tests.now and clear it afterwards. The test without store
 * windows runs as a death test, because windows registered by name stay for the rest of the
 * process.
 */
#include "base/services.h"
#include "data/sql_helpers.h"
#include "shell_fixture.h"

#include "base/class_registry.h"
#include "base/clock.h"
#include "base/main_form_functions.h"
#include "base/error_handler.h"
#include "base/pastas.h"
#include "base/runtime_error.h"
#include "base/server_directory.h"
#include "data/data_source.h"
#include "dialog_script.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using namespace tivra;
using test::centralRow;
using test::storeRow;

TEST(Startup, CreatesFoldersReadsSettingsAndRunsWithoutACentral)
{
    test::ShellInstall shell;
    // Gives a product list number, printer margins and Versao=28, so no migration runs.
    shell.ini("[Atualiza]\r\nLISTA=00000123\r\n[Printer]\r\nLeft=4\r\nTop=7\r\n[Ajuste]\r\nVersao=28\r\n");
    shell.sql({storeRow(QStringLiteral("000001"), QStringLiteral("Mercado Um"), QStringLiteral("11222333000181")),
               QStringLiteral("INSERT INTO lojseq (codigo, sequen) VALUES ('', 2), ('000001', 3)")});
    int settles = 0;
    shell.services.mainWindow.settleSends = [&settles](MainForm &) { ++settles; };
    TMenuPrincipal &w = shell.open();
    EXPECT_FALSE(w.startupEnded());
    EXPECT_EQ(settles, 0); // no central to ask
    shell.show(); // the first show removes store-order rows without a store
    EXPECT_EQ(shell.value(QStringLiteral("SELECT group_concat(sequen) FROM lojseq")).toString(), QStringLiteral("3"));
    // Folders are found whatever their letter case: Feedback and FEEDBACK are one folder.
    const QStringList folders = QDir(shell.install.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const char *folder : {"DADOS", "FEEDBACK", "IMPORT", "EXPORT", "UPDATE", "RTF", "Schema", "Log"})
        EXPECT_TRUE(folders.contains(QString::fromLatin1(folder), Qt::CaseInsensitive)) << folder;
    // Exactly one folder matches "feedback" in any letter case, so none was made twice under
    // different cases.
    EXPECT_EQ(folders.filter(QStringLiteral("feedback"), Qt::CaseInsensitive).size(), 1);
    EXPECT_EQ(w.uProduto, QStringLiteral("00000123"));
    // With no agenda entry under [Atualiza], uPauta starts as all zeros.
    EXPECT_EQ(w.uPauta, QStringLiteral("00000000"));
    EXPECT_EQ(shell.app->PrnLeft, 4);
    EXPECT_EQ(shell.app->PrnTop, 7);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("TIVRA X4 ® Apoio ao Supermercadista : Versão ") + shell.app->cVersion
                                   + QStringLiteral("  [Central de Negócios]"));
    // With no central row the id is "XXX", both on the window and through COD_CENTRAL().
    EXPECT_EQ(w.cID, QStringLiteral("XXX"));
    EXPECT_EQ(COD_CENTRAL(), QStringLiteral("XXX"));
    EXPECT_EQ(shell.app->oMainForm, &w);
    EXPECT_EQ(MDATASOURCE(), w.DS.get());
    EXPECT_EQ(shell.app->Pastas->PathFast, shell.app->cDirectory);
    // One statement row for the single store.
    EXPECT_EQ(w.statementGrid()->rowCount(), 1);
}

TEST(Startup, TakesTheCentralAndItsExchangeServer)
{
    test::ShellInstall shell;
    shell.ini("[Ajuste]\r\nVersao=28\r\n");
    shell.sql({centralRow(QStringLiteral("002"), QStringLiteral("Rede Dois")),
               storeRow(QStringLiteral("000001"), QStringLiteral("Mercado Um"), QStringLiteral("1"))});
    shell.install.write(QStringLiteral("login.xpz"), []() -> QByteArray {
        // A directory whose TIV entry for network 002 is the server S03 (localhost).
        QFile f(QStringLiteral(TIVRA_FIXTURES "/login/directory.xpz"));
        f.open(QIODevice::ReadOnly);
        const QByteArray all = f.readAll();
        return all.left(1200) + all.mid(2000, 400);
    }());
    // The application is built here so its oServers can be replaced before open.
    shell.app = std::make_unique<TApplication>(shell.install.path());
    shell.app->oServers = std::make_shared<TLoginXPZ>(shell.install.file(QStringLiteral("login.xpz")));
    ASSERT_TRUE(shell.app->oServers->Activate());
    int settles = 0;
    shell.services.mainWindow.settleSends = [&settles](MainForm &) { ++settles; };
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Stop, QStringLiteral("não tem a entrada \"TIV\" da central 002.")); // no TIV entry for 002
    TMenuPrincipal &w = shell.open();
    EXPECT_EQ(settles, 1); // order files a send left unconfirmed are asked about at start
    EXPECT_EQ(w.cID, QStringLiteral("002"));
    EXPECT_EQ(w.tradeName(), QStringLiteral("Rede Dois"));
    // With no TIV entry for 002, the exchange server leaves FTPSite as "ftp." and BasePath empty.
    EXPECT_EQ(w.FTPSite, QStringLiteral("ftp."));
    EXPECT_EQ(w.BasePath, QString());
}

namespace {

// With no store window registered both say they are missing and the program ends. Windows
// registered by name stay for the whole process, so this runs in a process of its own; the
// answer is the number of faults.
int endsWithoutStoreWindows()
{
    // Each dialog mismatch ScriptedDialogs reports is printed to stderr and counted. The inner
    // scope runs its destructors before faults is returned.
    int faults = 0;
    {
        ScriptedDialogs dialogs([&faults](const QString &fault) {
            std::fprintf(stderr, "%s\n", fault.toUtf8().constData());
            ++faults;
        });
        dialogs.expect(DialogKind::Info, QStringLiteral("ainda não está disponível"));
        dialogs.expect(DialogKind::Info, QStringLiteral("ainda não está disponível"));
        test::ShellInstall shell;
        TMenuPrincipal &w = shell.open();
        // Each negated bool adds 1 when the start-up did not end or did not set ForcaClose.
        faults += !w.startupEnded() + !w.ForcaClose;
        // A start-up that ends this way must not record a Versao.
        faults += !shell.iniValue(QStringLiteral("Ajuste"), QStringLiteral("Versao")).isEmpty();
        faults += int(dialogs.pending());
    }
    return faults;
}

} // namespace

TEST(Startup, FirstStartWithoutStoresOpensTheStoreWindowsOrEnds)
{
    // The threadsafe style runs the child as a fresh run of the test program, so the windows
    // registered below do not exist there. Exit code 0 means no fault was counted.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(endsWithoutStoreWindows()), ::testing::ExitedWithCode(0), "");
    // A store list that registers a store lets the start-up go on; a fresh installation runs
    // no migration and records the latest number.
    ClassRegistry::instance().addWindow(QStringLiteral("TAvisaNaoCadastrada"), [](QWidget *parent) {
        auto *d = new QDialog(parent);
        d->setObjectName(QStringLiteral("TAvisaNaoCadastrada"));
        return d;
    });
    ClassRegistry::instance().addWindow(QStringLiteral("TCadLojas"), [](QWidget *parent) {
        auto *d = new QDialog(parent);
        d->setObjectName(QStringLiteral("TCadLojas"));
        return d;
    });
    test::ShellInstall shell;
    // An origem-3 request that a migration would delete; it survives because a fresh installation
    // runs no migration.
    shell.sql({QStringLiteral("INSERT INTO solicit (codigo, origem, status) VALUES ('0000000001', 3, 1)")});
    test::DialogScript dialogs;
    dialogs.expectWindow(QStringLiteral("TAvisaNaoCadastrada"), [](QDialog &) { return 1; });
    dialogs.expectWindow(QStringLiteral("TCadLojas"), [](QDialog &) {
        // The store window inserts a store, so the start-up finds one and goes on.
        MDATASOURCE()->RunDirect(storeRow(QStringLiteral("000001"), QStringLiteral("Mercado Novo"), QStringLiteral("1")));
        return 1;
    });
    TMenuPrincipal &w = shell.open();
    EXPECT_FALSE(w.startupEnded());
    EXPECT_EQ(shell.iniValue(QStringLiteral("Ajuste"), QStringLiteral("Versao")), QStringLiteral("28"));
    EXPECT_EQ(shell.value(QStringLiteral("SELECT count(*) FROM solicit")).toInt(), 1);
}

TEST(Startup, MigrationsRunByTheRecordedNumber)
{
    // Fixes "today" as 2026-03-09, the exdata of store 000001.
    const QDate today(2026, 3, 9);
    services().tests.now = [today] { return QDateTime(today, QTime(10, 0)); };
    struct Case
    {
        const char *versao; // empty: never written
        bool origin3Gone, invoiceItemsGone, todayCleared;
    } cases[] = {
        {"", true, true, true},
        {"11", true, true, true},
        {"12", false, true, true},
        {"26", false, false, false},
        {"28", false, false, false},
        {"30", false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.versao);
        test::ShellInstall shell;
        // An empty versao writes no settings file at all.
        if (*c.versao)
            shell.ini("[Ajuste]\r\nVersao=" + QByteArray(c.versao) + "\r\n");
        shell.sql({storeRow(QStringLiteral("000001"), QStringLiteral("Hoje"), QStringLiteral("1"), QStringLiteral("'2026-03-09'")),
                   storeRow(QStringLiteral("000002"), QStringLiteral("Ontem"), QStringLiteral("2"), QStringLiteral("'2026-03-08'")),
                   QStringLiteral("INSERT INTO solicit (codigo, origem, status) VALUES ('0000000001', 3, 1), ('0000000002', 1, 1)"),
                   QStringLiteral("INSERT INTO itemsol (ccdsol, itemseq) VALUES ('0000000001', '001'), ('0000000002', '001')"),
                   QStringLiteral("INSERT INTO itemnfs DEFAULT VALUES")});
        shell.open();
        const int headers = shell.value(QStringLiteral("SELECT count(*) FROM solicit")).toInt();
        const int items = shell.value(QStringLiteral("SELECT count(*) FROM itemsol")).toInt();
        // Example "12": the origem-3 header stays (2 headers), itemnfs is emptied and only the
        // store dated today has its exdata set to NULL.
        EXPECT_EQ(headers, c.origin3Gone ? 1 : 2);
        // Each header was given exactly one item, so the item count must equal the header count.
        EXPECT_EQ(items, headers); // the items of a deleted header go with it
        EXPECT_EQ(shell.value(QStringLiteral("SELECT count(*) FROM itemnfs")).toInt(), c.invoiceItemsGone ? 0 : 1);
        EXPECT_EQ(shell.value(QStringLiteral("SELECT count(*) FROM lojas WHERE exdata IS NULL")).toInt(),
                  c.todayCleared ? 1 : 0);
        // The recorded number rises to 28 and never goes down: "" (atoi gives 0) and "11" become
        // 28, while "30" stays 30.
        EXPECT_EQ(shell.iniValue(QStringLiteral("Ajuste"), QStringLiteral("Versao")),
                  QString::fromLatin1(std::atoi(c.versao) > 28 ? c.versao : "28"));
    }
    services().tests.now = nullptr;
}

TEST(Startup, AFailingStepIsLoggedAndTheStartUpGoesOn)
{
    test::ShellInstall shell;
    shell.ini("[Ajuste]\r\nVersao=28\r\n");
    shell.sql({storeRow(QStringLiteral("000001"), QStringLiteral("Mercado Um"), QStringLiteral("1"))});
    // The command-line step throws, and the start-up must log it and run the steps after it.
    shell.services.mainWindow.readCommandLine = [](MainForm &) { throw RuntimeError(QStringLiteral("falha de teste")); };
    TMenuPrincipal &w = shell.open();
    EXPECT_FALSE(w.startupEnded());
    EXPECT_EQ(w.statementGrid()->rowCount(), 1); // the later steps ran
    // Exactly one .LOG file in the feedback folder for the one failure.
    const QStringList logs = QDir(PATHFEEDBACK()).entryList({QStringLiteral("*.LOG")}, QDir::Files);
    EXPECT_EQ(logs.size(), 1);
    // Called so the state left by the logged failure does not carry into later tests.
    resetErrorExitCode();
}

TEST(Startup, WarningsAndMarkersOfTheStart)
{
    // The clock reads 2026-03-09 09:00 for every case.
    services().tests.now = [] { return QDateTime(QDate(2026, 3, 9), QTime(9, 0)); };
    struct Case
    {
        const char *name;
        bool executableFromTheFuture, development, ctrl;
        QList<std::pair<DialogKind, const char *>> dialogs;
    } cases[] = {
        {"computer date behind the program's", true, false, false,
         {{DialogKind::Alert, "Verifique a data e hora do seu computador"}}},
        {"developer machine", false, true, false, {}},
        {"Ctrl held: server settings", false, false, true, {{DialogKind::Info, "ainda não está disponível"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::ShellInstall shell;
        shell.ini("[Ajuste]\r\nVersao=28\r\n");
        shell.sql({storeRow(QStringLiteral("000001"), QStringLiteral("Um"), QStringLiteral("1"))});
        // A file named "tivra" in the installation gets a modification time of 10 March, after the
        // clock's 9 March, to trigger the date alert; 1 March triggers none.
        shell.install.write(QStringLiteral("tivra"), "programa");
        QFile exe(shell.install.file(QStringLiteral("tivra")));
        exe.open(QIODevice::ReadWrite);
        exe.setFileTime(QDateTime(c.executableFromTheFuture ? QDate(2026, 3, 10) : QDate(2026, 3, 1), QTime(8, 0)),
                        QFileDevice::FileModificationTime);
        exe.close();
        // Both flags are read through the hooks the fixture installed, so setting them before open
        // is enough.
        shell.development = c.development;
        shell.ctrl = c.ctrl;
        test::DialogScript dialogs;
        for (const auto &[kind, text] : c.dialogs)
            dialogs.expect(kind, QString::fromUtf8(text));
        shell.open();
        // BQS1.BQS is expected exactly when development mode is on.
        EXPECT_EQ(QFile::exists(shell.install.file(QStringLiteral("BQS1.BQS"))), c.development);
    }
    services().tests.now = nullptr;
}

// The settings, the server directory and TIV.INI (the network database's password) hold
// passwords: a start makes them owner-only even when it writes none of them.
TEST(Startup, MakesTheSettingsAndTheServerDirectoryOwnerOnly)
{
    test::ShellInstall shell;
    shell.ini("[Ajuste]\r\nVersao=28\r\n");
    shell.install.write(QStringLiteral("login.xpz"), "servidores");
    shell.install.write(QStringLiteral("login.old"), "servidores antes");
    shell.install.write(QStringLiteral("TIV.INI"), "[ODBC]\r\nPWD=segredo\r\n");
    // Every file starts readable by group and others, so the start-up must remove those bits.
    const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup
                          | QFile::ReadOther;
    for (const char *name : {"Tivra.ini", "login.xpz", "login.old", "TIV.INI"})
        ASSERT_TRUE(QFile::setPermissions(shell.install.file(QString::fromLatin1(name)), everyone));
    shell.sql({storeRow(QStringLiteral("000001"), QStringLiteral("Mercado Um"), QStringLiteral("11222333000181"))});
    shell.open();
    // After open, no group or other read or write bit remains on any of the four files.
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    for (const char *name : {"Tivra.ini", "login.xpz", "login.old", "TIV.INI"})
        EXPECT_FALSE(QFile::permissions(shell.install.file(QString::fromLatin1(name))) & others) << name;
}
