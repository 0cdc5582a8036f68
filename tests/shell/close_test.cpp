/*
 * Checks the main menu's exit entry against each mix of shell state the close has to weigh. Each
 * table row builds a fresh shell installation and adds database rows that leave a request being
 * typed or a request unsent. It can also install a sendRequests stub that returns a fixed result.
 * It then scripts the dialogs expected in order with their answers, and triggers mFinalizar. After
 * the close, the window's visibility, programEnding and the application's lTerminate must all
 * agree on whether the program closes, and the stub's call count must match the case.
 */
#include "shell_fixture.h"

#include "base/wait_until.h"
#include "dialog_script.h"

#include <QAction>
#include <gtest/gtest.h>

using namespace tivra;

TEST(CloseDecision, AsksWhatTheStateRequires)
{
    // One expected dialog: its kind, text to match, and the answer the script gives.
    struct Step
    {
        DialogKind kind;
        const char *text;
        int answer;
    };
    struct Case
    {
        const char *name;
        bool rebuilding, inProgress, unsent;
        int sendResult; // -1: no sender
        // The dialogs expected, in the order the close asks them; an empty list means no dialog at
        // all.
        QList<Step> steps;
        bool closes;
    };
    const Step exitYes{DialogKind::YesNo, "Sair do TIVRA?", 1};
    // A rebuild closes with no question, even with a request in progress and another unsent.
    const QList<Case> cases = {
        {"rebuilding", true, true, true, -1, {}, true},
        {"exit refused", false, false, false, -1, {{DialogKind::YesNo, "Sair do TIVRA?", 0}}, false},
        {"only the exit question", false, false, false, -1, {exitYes}, true},
        {"request being typed, stay", false, true, true, -1,
         {exitYes, {DialogKind::NoYes, "solicitação de Compra em andamento", 0}}, false},
        {"request being typed, leave at once", false, true, true, -1,
         {exitYes, {DialogKind::NoYes, "solicitação de Compra em andamento", 1}}, true},
        {"unsent, not now", false, false, true, -1, {exitYes, {DialogKind::NoYes, "ainda não foi enviada", 0}}, true},
        // The failed send has told why itself: the close adds no second message.
        {"unsent, send fails", false, false, true, 0, {exitYes, {DialogKind::NoYes, "ainda não foi enviada", 1}}, false},
        {"unsent, no sender", false, false, true, -1,
         {exitYes, {DialogKind::NoYes, "ainda não foi enviada", 1},
          {DialogKind::Alert, "Não foi possível enviar agora. Tente mais tarde", 1}},
         false},
        {"unsent, sent", false, false, true, 1, {exitYes, {DialogKind::NoYes, "ainda não foi enviada", 1}}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new installation for each case, so rows and stubs from one case never reach the next.
        test::ShellInstall shell;
        shell.ini("[Ajuste]\r\nVersao=28\r\n");
        QStringList rows{test::storeRow(QStringLiteral("000001"), QStringLiteral("Um"), QStringLiteral("1"))};
        // A row in tmpsol counts as a request being typed.
        if (c.inProgress)
            rows << QStringLiteral("INSERT INTO tmpsol DEFAULT VALUES");
        // A solicit row with status 0 counts as an unsent request.
        if (c.unsent)
            rows << QStringLiteral("INSERT INTO solicit (codigo, status) VALUES ('0000000001', 0)");
        shell.sql(rows);
        int sends = 0;
        // Without a stub the close has no sender and must show the "Tente mais tarde" alert
        // itself.
        if (c.sendResult >= 0) {
            const bool result = c.sendResult == 1;
            shell.services.mainWindow.sendRequests = [&sends, result](MainForm &) {
                ++sends;
                return result;
            };
        }
        TMenuPrincipal &w = shell.open();
        shell.show();
        // The rebuild flag is set on the opened window just before the exit entry is triggered.
        w.LimpandoBD = c.rebuilding;
        test::DialogScript dialogs;
        for (const Step &s : c.steps)
            dialogs.expect(s.kind, QString::fromUtf8(s.text), s.answer);
        w.menuEntry(QStringLiteral("mFinalizar"))->trigger();
        EXPECT_EQ(!w.isVisible(), c.closes);
        // Closing ends the waits still running; staying lets them go on.
        EXPECT_EQ(programEnding(), c.closes);
        EXPECT_EQ(shell.app->lTerminate, c.closes);
        // A send is expected only when a stub exists, the second dialog is answered 1, and a
        // request is unsent with none in progress, which holds just for the "send fails" and
        // "sent" cases.
        EXPECT_EQ(sends, c.sendResult >= 0 && c.steps.size() > 1 && c.steps.at(1).answer == 1 && c.unsent && !c.inProgress ? 1 : 0);
    }
}
