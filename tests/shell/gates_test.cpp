/*
 * Exercises the main window's gates around requests, update checks, database rebuild and the
 * administration console, each against a prepared installation. Every test builds a ShellInstall
 * and seeds it with prepare(). It then swaps the main-window services it cares about for lambdas
 * that count calls or record arguments, opens the window and drives one method. The replaced
 * services and the fixed clock in services().tests are the state these pieces share. The clock is
 * set before the window opens and cleared at the end. Each DialogScript lists the dialogs and
 * windows the code is expected to show.
 */
#include "base/services.h"
#include "shell_fixture.h"

#include "base/class_registry.h"
#include "base/clock.h"
#include "data/data_source.h"
#include "ui/splash_window.h"
#include "dialog_script.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace tivra;

namespace {

// An installation with one store and an agenda that ended yesterday, for the central given.
void prepare(test::ShellInstall &shell, const char *central)
{
    shell.ini("[Ajuste]\r\nVersao=28\r\n");
    // The agenda row's end date lies before the fixed clock of the request-gate test, which makes
    // that agenda count as ended.
    shell.sql({test::storeRow(QStringLiteral("000001"), QStringLiteral("Um"), QStringLiteral("1")),
               test::centralRow(QString::fromLatin1(central)),
               QStringLiteral("INSERT INTO lista (codigo, descri, datacr, datafim) "
                              "VALUES ('0000000001', 'Pauta', '2026-02-01', '2026-03-08')")});
}

} // namespace

TEST(RequestGate, OnlineAgendaIsRefreshedOnceAndAnEndedAgendaUntilADownloadWorks)
{
    // The clock is pinned to the morning after the agenda's end date, so the ended-agenda path is
    // taken.
    services().tests.now = [] { return QDateTime(QDate(2026, 3, 9), QTime(9, 0)); };
    // TSolicitacao is registered as a bare QDialog carrying that object name; DialogScript matches
    // windows by that name.
    ClassRegistry::instance().addWindow(QStringLiteral("TSolicitacao"), [](QWidget *parent) {
        auto *d = new QDialog(parent);
        d->setObjectName(QStringLiteral("TSolicitacao"));
        return d;
    });
    // Each call queues one expected opening of the request window, answered with 1. The number
    // queued must match how many times Solicitacao reaches the window.
    const auto opened = [](test::DialogScript &dialogs) {
        dialogs.expectWindow(QStringLiteral("TSolicitacao"), [](QDialog &) { return 1; });
    };
    {
        test::ShellInstall shell;
        prepare(shell, "001"); // online agenda
        QStringList topics;
        // Records each topic the online refresh is asked for; returning true reports success.
        shell.services.mainWindow.refreshOnline = [&topics](MainForm &, const QString &topic) {
            topics << topic;
            return true;
        };
        TMenuPrincipal &w = shell.open();
        test::DialogScript dialogs;
        opened(dialogs);
        opened(dialogs);
        // Of the two requests on central 001, only the first triggers the online refresh, so
        // topics holds a single ATUALIZAPAUTA.
        w.Solicitacao();
        w.Solicitacao();
        EXPECT_EQ(topics, QStringList{QStringLiteral("ATUALIZAPAUTA")});
    }
    {
        test::ShellInstall shell;
        prepare(shell, "003"); // agenda through the exchange area
        QList<bool> answers{false, true};
        int downloads = 0;
        // answers.value gives false on the first attempt, true on the second, and the default true
        // beyond the list. Option 1 must be the one passed.
        shell.services.mainWindow.downloadAndImport = [&](MainForm &, int option) {
            EXPECT_EQ(option, 1);
            return answers.value(downloads++, true);
        };
        TMenuPrincipal &w = shell.open();
        test::DialogScript dialogs;
        // The request window is expected on all three calls, including the one after the failed
        // download.
        for (int i = 0; i < 3; ++i)
            opened(dialogs);
        w.Solicitacao(); // fails
        w.Solicitacao(); // works
        w.Solicitacao(); // not tried again
        EXPECT_EQ(downloads, 2);
        // jaAvisou ends up true once a download has worked.
        EXPECT_TRUE(w.jaAvisou);
    }
    // Clearing the hook keeps the fixed clock from carrying over into later tests in the same
    // process.
    services().tests.now = nullptr;
}

TEST(UpdateCheck, MandatoryVersionShowsOnlyOkAndStartsTheUpdate)
{
    // One row per version-history reply. shown, updates and result are the expected count of check
    // windows, the expected count of live updates and the method's return value.
    struct Case
    {
        // A version line, then dated notes. A note ending in 1 marks the newer version as
        // mandatory and one ending in 0 as optional, as the mandatorySeen assertion derives.
        const char *history;
        int answer;       // the check window's result
        bool installs;    // what the live update reports
        int shown, updates, result;
    } cases[] = {
        {"9.0.0.0\r\n01/03/2026 10:00 - nova 1\r\n", 0, true, 1, 1, 1},   // mandatory
        {"9.0.0.0\r\n01/03/2026 10:00 - nova 0\r\n", 1, true, 1, 1, 1},   // optional, accepted
        {"9.0.0.0\r\n01/03/2026 10:00 - nova 0\r\n", 1, false, 1, 1, 0},  // accepted, not installed
        {"9.0.0.0\r\n01/03/2026 10:00 - nova 0\r\n", 2, true, 1, 0, 0},   // declined
        {"1.0.0.0\r\n01/03/2026 10:00 - igual 1\r\n", 1, true, 0, 0, 0},  // nothing newer
        {"", 1, true, 0, 0, 0},                                           // download failed
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.history);
        test::ShellInstall shell;
        prepare(shell, "003");
        int shown = 0, updates = 0;
        bool mandatorySeen = false;
        // The history is served from the case's text; the empty reply is the table's
        // failed-download row.
        shell.services.mainWindow.fetchVersionHistory = [&c](MainForm &) { return QByteArray(c.history); };
        shell.services.mainWindow.showUpdateCheck = [&](MainForm &, const QString &news, bool mandatory) {
            ++shown;
            mandatorySeen = mandatory;
            // The notice passed to the window starts with the newer version, so every row that
            // shows a window must carry 9.0.0.0.
            EXPECT_TRUE(news.startsWith(QStringLiteral("9.0.0.0")));
            return c.answer;
        };
        shell.services.mainWindow.liveUpdate = [&](MainForm &) {
            ++updates;
            return c.installs;
        };
        TMenuPrincipal &w = shell.open();
        // Traced through the table: the declined row shows the window once, never updates and
        // returns 0. The accepted-but-not-installed row updates once yet still returns 0.
        EXPECT_EQ(w.VeSeTemAtualizacao(), c.result);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(updates, c.updates);
        // mandatory must have been true only when a note ends in 1 and the window was shown. The
        // nothing-newer row has such a note but never shows the window.
        EXPECT_EQ(mandatorySeen, std::string(c.history).find(" 1\r\n") != std::string::npos && c.shown);
        // LimpandoBD is true only when the live update ran and reported an install.
        EXPECT_EQ(w.LimpandoBD, c.updates && c.installs);
        // Atualizando is never left set without LimpandoBD.
        EXPECT_FALSE(w.Atualizando && !w.LimpandoBD);
    }
}

TEST(Rebuild, RefusingKeepsTheStatementGridAndTheWindow)
{
    // Both outcomes of the delete are tried. Refusing leaves the grid and the window visible.
    // Deleting shows the closing notice and hides the window.
    for (const bool deleted : {false, true}) {
        test::ShellInstall shell;
        prepare(shell, "003");
        // The hook sets LimpandoBD itself when it reports success.
        shell.services.mainWindow.deleteDatabase = [deleted](MainForm &w, bool) {
            if (deleted)
                w.LimpandoBD = true;
            return deleted;
        };
        TMenuPrincipal &w = shell.open();
        // The window is shown so that isVisible afterwards tells whether LimpaBD closed it.
        shell.show();
        test::DialogScript dialogs;
        if (deleted)
            dialogs.expect(DialogKind::Info, QStringLiteral("O programa será fechado"));
        EXPECT_EQ(w.LimpaBD(), deleted);
        EXPECT_EQ(w.statementGrid()->isVisible(), !deleted);
        EXPECT_EQ(w.isVisible(), !deleted); // after a rebuild it closes without questions
    }
}

TEST(Rebuild, OpenCursorsAreClosedBeforeTheWipe)
{
    test::ShellInstall shell;
    prepare(shell, "003");
    shell.sql({QStringLiteral("INSERT INTO solicit (codigo, status) VALUES ('0000000001', 1)")});
    int areasAtWipe = -1;
    // Records how many work areas are still open when the wipe starts. It then deletes through
    // TSlashTVS::DeleteBD on the window's own connection and settings.
    shell.services.mainWindow.deleteDatabase = [&areasAtWipe](MainForm &w, bool) {
        areasAtWipe = menuPrincipal(w).DS->workAreas().count();
        TSlashTVS splash(menuPrincipal(w).DS->connection(), w.oIni());
        return splash.DeleteBD(false);
    };
    TMenuPrincipal &w = shell.open();
    shell.show();
    // A cursor left open on a table the wipe drops, as a browse window leaves it.
    QString alias;
    // ExecuteQuery opens a work area and returns its alias, which must still be open before
    // LimpaBD runs.
    ASSERT_TRUE(w.DS->ExecuteQuery(QStringLiteral("SELECT * FROM solicit"), &alias));
    ASSERT_TRUE(w.DS->workAreas().isOpen(alias));
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Info, QStringLiteral("O programa será fechado"));
    EXPECT_TRUE(w.LimpaBD());
    // Zero open areas at the wipe shows that LimpaBD closed the cursor before calling the delete.
    EXPECT_EQ(areasAtWipe, 0);
    EXPECT_FALSE(w.isVisible());
    // The window is destroyed before the table is counted through the fixture.
    shell.window.reset();
    // The row inserted before opening is gone after the wipe.
    EXPECT_EQ(shell.value(QStringLiteral("SELECT count(*) FROM solicit")).toInt(), 0);
}

// The same check on a history already downloaded: 1 after "OK" or "Sim", whatever the live
// update did; the optional notice only when asking.
TEST(UpdateCheck, OnAHistoryAlreadyDownloaded)
{
    // ask says whether an optional version may be offered; answer is what the check window
    // returns.
    struct Case
    {
        const char *history;
        bool ask;
        int answer, shown, updates, result;
    } cases[] = {
        {"9.0.0.0\r\n01/03/2026 10:00 - nova 1\r\n", false, 1, 1, 1, 1}, // mandatory, even unasked
        {"9.0.0.0\r\n01/03/2026 10:00 - nova 0\r\n", true, 1, 1, 1, 1},
        {"9.0.0.0\r\n01/03/2026 10:00 - nova 0\r\n", true, 2, 1, 0, 0},
        {"9.0.0.0\r\n01/03/2026 10:00 - nova 0\r\n", false, 1, 0, 0, 0},
        {"1.0.0.0\r\n01/03/2026 10:00 - igual 1\r\n", true, 1, 0, 0, 0},
        {nullptr, true, 1, 0, 0, 0}, // no file
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.history ? c.history : "no file");
        test::ShellInstall shell;
        prepare(shell, "003");
        int shown = 0, updates = 0;
        // The comma expression counts the call and returns the case's answer. The live update
        // always reports failure, which the result ignores.
        shell.services.mainWindow.showUpdateCheck = [&](MainForm &, const QString &, bool) { return ++shown, c.answer; };
        shell.services.mainWindow.liveUpdate = [&](MainForm &) { return ++updates, false; };
        TMenuPrincipal &w = shell.open();
        // The path is computed even when nothing is written, so the nullptr row passes a name with
        // no file behind it.
        const QString file = shell.install.file(QStringLiteral("TIVRA20260309.VVR"));
        if (c.history)
            shell.install.write(QStringLiteral("TIVRA20260309.VVR"), c.history);
        // With ask false, the optional row shows nothing and returns 0, while the mandatory row
        // still shows the window.
        EXPECT_EQ(w.VESEEOBRIGATORIOATUALIZAR(file, c.ask), c.result);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(updates, c.updates);
    }
}

// Ctrl+F9 reaches the administration console's access gate; with no access code set in the
// settings it says so and opens nothing.
TEST(ConsoleGate, CtrlF9AsksTheConsolesAccessGate)
{
    test::ShellInstall shell;
    prepare(shell, "003");
    // The program's own console service is wired in, so the key press reaches the access check.
    shell.services.mainWindow.sqlConsole = test::programMainWindowWork().sqlConsole;
    shell.open();
    shell.show();
    // Window shortcuts fire only for the active window, so it is activated before the key click.
    QApplication::setActiveWindow(shell.window.get());
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Alert, QStringLiteral("Painel de Controle Administrativo não está configurado"));
    // The alert queued above must result from this key press.
    QTest::keyClick(shell.window.get(), Qt::Key_F9, Qt::ControlModifier);
}
