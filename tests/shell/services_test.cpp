/*
 * Exercises the shell's services with table-driven cases: the scrolling status text, version
 * comparison and the version history reader, the unpacker's install step, and the main window's
 * rules and lookups. Most tests build a test::ShellInstall from an ini text and SQL rows, open the
 * main window, and then read its answers. Some install hooks in services() or in the console's
 * script hook (a fixed clock, tray availability, command-line reading, run and stop). Any hook a
 * test installs must be reset or restored before it ends, because the same services object is
 * shared by every later test in the process.
 */
#include "base/services.h"
#include "shell_fixture.h"

#include "admin/console/console_script.h"

#include "base/clock.h"
#include "base/error_log.h"
#include "base/main_form_functions.h"
#include "data/data_source.h"
#include "shell/services_wiring.h"
#include "shell/ticker.h"
#include "shell/unpacker_install.h"
#include "shell/version_history.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QSystemTrayIcon>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tivra;

TEST(Ticker, ShowsTwentyFiveCharactersAndStartsOverAfter108)
{
    TickerText ticker;
    const QString all = TickerText::text();
    ASSERT_EQ(all.size(), 108);
    // The first window is 24 spaces and the text's first character, so the text enters from the
    // right one character per call.
    EXPECT_EQ(ticker.next(), QString(24, QLatin1Char(' ')) + QLatin1Char('M'));
    EXPECT_EQ(ticker.next(), QString(23, QLatin1Char(' ')) + QStringLiteral("Ma"));
    // Calls for positions 3 to 99, so the next call shows position 100, where only 108 − 100 + 1 =
    // 9 characters are left.
    for (int position = 3; position < 100; ++position)
        ticker.next();
    EXPECT_EQ(ticker.next(), QStringLiteral("va versão")); // position 100: the tail is shorter
    // Positions 101 to 108 use up the text, so the position wraps to 1 and the first window
    // repeats.
    for (int position = 101; position <= 108; ++position)
        ticker.next();
    EXPECT_EQ(ticker.position(), 1);
    EXPECT_EQ(ticker.next(), QString(24, QLatin1Char(' ')) + QLatin1Char('M'));
}

TEST(VersionHistory, ComparesPartByPart)
{
    struct Case
    {
        const char *a, *b;
        int sign;
    } cases[] = {
        {"5.0.0.0", "4.10.0.0", 1},   // a weighted sum calls these equal
        {"1.2.100.0", "1.3.0.0", -1},
        {"1.2.3.1000", "1.2.4.0", -1},
        {"1.0.0.0", "1.0.0", 0},
        {"2.0.0.1", "2.0.0.1", 0},
    };
    for (const Case &c : cases) {
        const int r = compareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b));
        // Folds any magnitude into −1, 0 or 1, so only the sign of compareVersions is checked.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
}

TEST(VersionHistory, ReadsNewerEntriesAndTheForceFlag)
{
    // Each block is a version line, a header "date time - text flag" whose last character is the
    // force flag, and optional description lines.
    const QByteArray history = "5.0.0.0\r\n10/03/2026 10:00 - correcoes 0\r\ntexto da 5\r\n"
                               "4.11.0\r\n09/03/2026 10:00 - curta 1\r\n"
                               "4.10.2.0\r\n01/03/2026 09:00 - obrigatoria 1\r\n"
                               "4.10.0.0\r\n01/02/2026 09:00 - antiga 1\r\n";
    struct Case
    {
        const char *running;
        bool newer;
        int force;
    } cases[] = {
        // 4.10.2.0: the flag of the block that stops the reading counts too.
        {"4.10.0.0", true, 1}, {"4.10.2.0", true, 1}, {"5.0.0.0", false, 0}, {"6.0.0.0", false, 0},
    };
    for (const Case &c : cases) {
        const VersionNews news = readVersionHistory(history, QString::fromLatin1(c.running));
        EXPECT_EQ(news.newer, c.newer) << c.running;
        EXPECT_EQ(news.force, c.force) << c.running;
        // For every running version, the oldest block's header and description are left out; at
        // most the version line of the block that stops the reading is shown.
        EXPECT_EQ(news.text.contains(QStringLiteral("antiga")), false) << c.running;
    }
    // The shown text starts with the newest block's own version line.
    EXPECT_TRUE(readVersionHistory(history, QStringLiteral("4.10.0.0")).text.startsWith(QStringLiteral("5.0.0.0\r\n")));
}

// The version history as the update server publishes it, and files written elsewhere.
TEST(VersionHistory, CaseTable)
{
    struct Case
    {
        const char *name;
        QByteArray history;
        const char *running;
        bool newer;
        int force;
        const char *text; // the description shown, lines joined by "|"
    } cases[] = {
        {"first block not newer: nothing, whatever its flag", "8.0.19.65\r\n01/03/2026 10:00 - atual 1\r\nfoo\r\n",
         "8.0.19.65", false, 0, ""},
        {"the stopping header's flag counts",
         "8.0.19.66\r\n02/03/2026 10:00 - nova 0\r\nmelhorias\r\n8.0.19.65\r\n01/03/2026 10:00 - atual 1\r\n",
         "8.0.19.65", true, 1, "8.0.19.66|02/03/2026 10:00 - nova 0|melhorias|8.0.19.65"},
        {"LF line ends",
         "8.0.19.66\n02/03/2026 10:00 - nova 0\nmelhorias\n8.0.19.65\n01/03/2026 10:00 - atual 0\n",
         "8.0.19.65", true, 0, "8.0.19.66|02/03/2026 10:00 - nova 0|melhorias|8.0.19.65"},
        {"a running version of three parts counts as 0: all of it is shown",
         "2.0.0.0\r\n02/03/2026 10:00 - b 0\r\n1.0.0.0\r\n01/01/2026 10:00 - a 1\r\nfim\r\n", "2.0.0", true, 1,
         "2.0.0.0|02/03/2026 10:00 - b 0|1.0.0.0|01/01/2026 10:00 - a 1|fim"},
        {"a header under a short version is a description line",
         "3.0.0.0\r\n03/03/2026 10:00 - c 0\r\n2.0\r\n02/03/2026 10:00 - b 1\r\n1.0.0.0\r\n01/01/2026 10:00 - a 0\r\n",
         "1.0.0.0", true, 0, "3.0.0.0|03/03/2026 10:00 - c 0|2.0|02/03/2026 10:00 - b 1|1.0.0.0"},
        {"a flag that is no digit counts 0", "9.0.0.0\r\n01/03/2026 10:00 - x\r\n", "1.0.0.0", true, 0,
         "9.0.0.0|01/03/2026 10:00 - x"},
        {"parts read from their leading digits", "9.0.1b.0\r\n01/03/2026 10:00 - x 1\r\n", "9.0.1.0", false, 0, ""},
        {"empty file", "", "1.0.0.0", false, 0, ""},
        {"no header at all", "9.0.0.0\r\n", "1.0.0.0", false, 0, ""},
    };
    for (const Case &c : cases) {
        const VersionNews news = readVersionHistory(c.history, QString::fromLatin1(c.running));
        // Only the short version "2.0" is reported as unreadable; every other case expects an
        // empty list.
        EXPECT_EQ(news.unreadable, QString::fromLatin1(c.name).startsWith(QLatin1String("a header under"))
                                       ? QStringList{QStringLiteral("2.0")}
                                       : QStringList())
            << c.name;
        EXPECT_EQ(news.newer, c.newer) << c.name;
        EXPECT_EQ(news.force, c.force) << c.name;
        // Lines are joined with CRLF and the text ends with one, even for the LF input, so the
        // reader writes CRLF whatever line ends it met.
        QString expected = QString::fromLatin1(c.text).replace(QLatin1Char('|'), QStringLiteral("\r\n"));
        if (!expected.isEmpty())
            expected += QStringLiteral("\r\n");
        EXPECT_EQ(news.text, expected) << c.name;
    }
}

TEST(UnpackerInstall, WaitingUnpackerReplacesTheOldOneInOneStep)
{
    struct Case
    {
        bool waiting, old;
    } cases[] = {{true, false}, {true, true}, {false, true}, {false, false}};
    for (const Case &c : cases) {
        test::TempInstall install;
        if (c.waiting)
            install.write(QStringLiteral("kavrop.ex_"), "novo");
        if (c.old)
            install.write(QStringLiteral("kavrop"), "velho");
        // DETECTAKAVROP answers true in all four cases, even when neither file exists.
        EXPECT_TRUE(DETECTAKAVROP(install.path()));
        EXPECT_FALSE(QFile::exists(install.file(QStringLiteral("kavrop.ex_"))));
        // A waiting kavrop.ex_ always wins over the old file; otherwise the old contents stay
        // untouched.
        EXPECT_EQ(install.read(QStringLiteral("kavrop")), c.waiting ? QByteArray("novo") : c.old ? QByteArray("velho") : QByteArray());
        if (c.waiting) {
            // The replaced file must be executable by its owner, or the unpacker could not be
            // started.
            EXPECT_TRUE(QFile::permissions(install.file(QStringLiteral("kavrop"))) & QFileDevice::ExeOwner);
        }
    }
}

TEST(MainWindowServices, StatementRule)
{
    const QDateTime now(QDate(2026, 3, 9), QTime(10, 0, 0));
    // Fixes the clock at 10:00 so the ages in the cases are exact. For example, 09:50:00 is 600 s
    // old and due, while 09:50:01 is 599 s old and not due.
    services().tests.now = [now] { return now; };
    struct Case
    {
        const char *name;
        // A NULL date on any store makes the statements due, whatever the last download time.
        QStringList exdates; // one store per date; "NULL" = never received
        QDate lastDay;
        const char *lastTime;
        bool ctrl, expected;
    } cases[] = {
        {"no store", {}, {}, "", false, false},
        {"store without date", {QStringLiteral("'2026-03-09'"), QStringLiteral("NULL")}, now.date(), "09:59:00", false, true},
        {"downloaded 60 s ago", {QStringLiteral("'2026-03-09'")}, now.date(), "09:59:00", false, false},
        {"599 s ago", {QStringLiteral("'2026-03-09'")}, now.date(), "09:50:01", false, false},
        {"600 s ago", {QStringLiteral("'2026-03-09'")}, now.date(), "09:50:00", false, true},
        {"Ctrl forces", {QStringLiteral("'2026-03-09'")}, now.date(), "09:59:00", true, true},
        {"another day", {QStringLiteral("'2026-03-08'")}, QDate(2026, 3, 8), "09:59:00", false, true},
        {"never in this run", {QStringLiteral("'2026-03-09'")}, {}, "00:00:00", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::ShellInstall shell;
        shell.ini("[Ajuste]\r\nVersao=28\r\n");
        shell.sql({test::storeRow(QStringLiteral("000001"), QStringLiteral("Base"), QStringLiteral("9"),
                                  QStringLiteral("'2026-03-09'"))});
        TMenuPrincipal &w = shell.open();
        // Drops the fixture's seeded store so only the case's rows count. "no store" then answers
        // false.
        w.DS->RunDirect(QStringLiteral("DELETE FROM lojas"));
        // Each row's code is its index, which keeps the codes distinct.
        for (int i = 0; i < c.exdates.size(); ++i)
            w.DS->RunDirect(test::storeRow(QString::number(i), QStringLiteral("Loja"), QStringLiteral("1"), c.exdates.at(i)));
        w.Extrato.Data = c.lastDay;
        w.Extrato.Hora = QString::fromLatin1(c.lastTime);
        shell.ctrl = c.ctrl;
        EXPECT_EQ(w.TemQueAtualizarExtratos(), c.expected);
    }
    // Restores the real clock so later tests are not stuck at the fixed time.
    services().tests.now = nullptr;
}

TEST(MainWindowServices, StoreNameIsAPureLookUp)
{
    test::ShellInstall shell;
    shell.ini("[Ajuste]\r\nVersao=28\r\n");
    shell.sql({test::storeRow(QStringLiteral("000001"), QStringLiteral("Primeira"), QStringLiteral(" 111 ")),
               test::storeRow(QStringLiteral("000002"), QStringLiteral("Segunda"), QStringLiteral("222"))});
    TMenuPrincipal &w = shell.open();
    // The current store's CNPJ comes back trimmed: " 111 " gives "111".
    EXPECT_EQ(CNPJEMPRESA(), QStringLiteral("111"));
    w.statementGrid()->setCurrentCell(1, 0);
    // CNPJEMPRESA follows the statement grid's current row.
    EXPECT_EQ(CNPJEMPRESA(), QStringLiteral("222"));
    EXPECT_EQ(NOMELOJA(QStringLiteral("000001")), QStringLiteral("Primeira"));
    // An unknown code answers the code itself rather than an empty name.
    EXPECT_EQ(NOMELOJA(QStringLiteral("999999")), QStringLiteral("999999"));
    EXPECT_EQ(CNPJEMPRESA(), QStringLiteral("222")); // the side panel did not move
    EXPECT_EQ(w.statementGrid()->currentRow(), 1);
}

TEST(MainWindowServices, ErrorLogsNameTheStoresWhileTheWindowLives)
{
    test::ShellInstall shell;
    shell.ini("[Ajuste]\r\nVersao=28\r\n");
    shell.sql({test::storeRow(QStringLiteral("000001"), QStringLiteral("Primeira"), QStringLiteral("111")),
               test::storeRow(QStringLiteral("000002"), QStringLiteral("Segunda"), QStringLiteral("222")),
               QStringLiteral("UPDATE lojas SET razao = 'Mercado Um Ltda' WHERE codigo = '000001'")});
    shell.open();
    const QString log = formatErrorLog(GERAERROR(), currentErrorLogFacts());
    // One line per store in table order, with an empty Razao where none was set.
    EXPECT_TRUE(log.startsWith(QStringLiteral(" Código: 000001 CNPJ: 111 Razao: Mercado Um Ltda\r\n"
                                              " Código: 000002 CNPJ: 222 Razao: \r\n")))
        << log.left(200).toStdString();
    // The store table gone: the log is still written, without the stores.
    shell.window->DS->RunDirect(QStringLiteral("ALTER TABLE lojas RENAME TO lojas_velha"));
    EXPECT_TRUE(currentErrorContext().stores.isEmpty());
    // With the window destroyed, no store list is left for the log to use.
    shell.window.reset();
    EXPECT_TRUE(currentErrorContext().stores.isEmpty());
}

TEST(TrayMode, MinimisingHidesTheWindowOnlyWhereThereIsATray)
{
    for (const bool tray : {false, true}) {
        SCOPED_TRACE(tray ? "tray" : "no tray");
        test::ShellInstall shell;
        shell.ini("[Ajuste]\r\nVersao=28\r\n");
        shell.sql({test::storeRow(QStringLiteral("000001"), QStringLiteral("Um"), QStringLiteral("1"))});
        // Tray availability comes from this hook, and readCommandLine turns tray mode on as a
        // command-line switch would.
        shell.services.mainWindow.trayAvailable = [tray] { return tray; };
        shell.services.mainWindow.readCommandLine = [](MainForm &w) { w.lTray = true; };
        TMenuPrincipal &w = shell.open();
        shell.show();
        w.showMinimized();
        // Lets the minimise event be handled before visibility is checked.
        QCoreApplication::processEvents();
        // With a tray the window hides on minimise; without one it stays visible, minimised.
        EXPECT_EQ(w.isVisible(), !tray);
        if (tray) {
            // Bringing the window back from the tray shows it and hides the tray icon again.
            w.MostraTIVRA();
            EXPECT_TRUE(w.isVisible());
            EXPECT_FALSE(w.trayIcon()->isVisible());
        }
    }
}

TEST(StatusBar, TickerStartsWithItsTextAndShowsTheCentral)
{
    test::ShellInstall shell;
    shell.ini("[Ajuste]\r\nVersao=28\r\n");
    shell.sql({test::storeRow(QStringLiteral("000001"), QStringLiteral("Um"), QStringLiteral("1")),
               test::centralRow(QStringLiteral("003"), QStringLiteral("Rede Três"))});
    TMenuPrincipal &w = shell.open();
    EXPECT_EQ(w.oLabel8()->text(), QStringLiteral("Mantenha o TIVRA atualizado"));
    EXPECT_EQ(w.tradeName(), QStringLiteral("Rede Três"));
    EXPECT_FALSE(w.oBevel8()->isVisibleTo(&w));
}

// The console's script tabs run through the program's script runner: what a script prints is
// told, an error names its line, and a script that loops forever stops on request.
TEST(ConsoleScripts, RunThroughTheScriptRunnerAndStopOnRequest)
{
    // Copies the global hook so it can be put back at the end; other tests see the console hook as
    // it was.
    const ConsoleScriptHook kept = consoleScriptHook();
    wireConsoleScripts();
    ConsoleScriptHook &hook = consoleScriptHook();
    // wireConsoleScripts must fill both run and stop before any script is run.
    ASSERT_TRUE(hook.run && hook.stop);

    const Outcome printed = hook.run(QStringLiteral("FUNCTION Main()\nQOUT('total', 1 + 2)\nRETURN NIL\n"), nullptr);
    EXPECT_TRUE(printed.ok());
    EXPECT_TRUE(printed.notice.text.contains(QStringLiteral("total"))) << printed.notice.text.toStdString();

    const Outcome failed = hook.run(QStringLiteral("FUNCTION Main()\nLOCAL a := 1\nRETURN a:naoExiste()\n"), nullptr);
    EXPECT_FALSE(failed.ok());
    EXPECT_TRUE(failed.notice.text.contains(QStringLiteral("Linha 3"))) << failed.notice.text.toStdString();

    // The stop comes from the event loop the runner lets turn, as the console's button would.
    QTimer::singleShot(50, [&hook] { hook.stop(); });
    // The loop never ends by itself; only the stop fired by the 50 ms timer ends it, and that
    // timer can fire only because the runner lets events through.
    const Outcome stopped = hook.run(QStringLiteral("FUNCTION Main()\nDO WHILE .T.\nENDDO\nRETURN NIL\n"), nullptr);
    EXPECT_FALSE(stopped.ok());
    EXPECT_TRUE(stopped.notice.text.contains(QStringLiteral("interrompida"))) << stopped.notice.text.toStdString();
    consoleScriptHook() = kept;
}
