/*
 * Tests the wait windows. WAITON shows one shared window and sets the busy flag, later calls reuse
 * that window with new texts, and WAITOFF closes it and clears the flag. It also covers WaitScope
 * closing its window on scope exit, MSGRUN running an action with the window's labels, and MSGWAIT
 * going through the dialog service as a notice. The last test shows the meter window surviving a
 * WAITOFF that closes a plain wait window, then being closed by the next one.
 */
#include "dialogs/message_run.h"
#include "base/message_wait.h"
#include "base/wait_busy.h"
#include "dialogs/wait_meter.h"
#include "dialogs/wait_window.h"
#include "dialog_script.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

using namespace tivra;

TEST(WaitWindow, SecondCallKeepsOneWindowWithTheNewTexts)
{
    WAITON(QStringLiteral("Baixando produtos"), QStringLiteral("Aguarde..."));
    QWidget *first = waitWindow();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(appBusy());
    // The old width is kept to show that the window grows to fit the longer text.
    const int width = first->width();
    WAITON(QStringLiteral("Importando um arquivo com um nome muito mais comprido que o primeiro"),
           QStringLiteral("Importação"));
    EXPECT_EQ(waitWindow(), first);
    EXPECT_EQ(first->findChild<QLabel *>(QStringLiteral("text"))->text(),
              QStringLiteral("Importando um arquivo com um nome muito mais comprido que o primeiro"));
    EXPECT_EQ(first->findChild<QLabel *>(QStringLiteral("heading"))->text(),
              QStringLiteral("Importação"));
    EXPECT_GT(first->width(), width);
    WAITOFF();
    EXPECT_EQ(waitWindow(), nullptr);
    EXPECT_FALSE(appBusy());
}

TEST(WaitWindow, OffWithoutWindowOnlyClearsTheBusyFlag)
{
    // The flag is set by hand with no window up, so WAITOFF has only the flag to clear.
    setAppBusy(true);
    WAITOFF();
    EXPECT_FALSE(appBusy());
    {
        WaitScope scope(QStringLiteral("x"));
        EXPECT_TRUE(waitWindow());
    }
    EXPECT_EQ(waitWindow(), nullptr);
}

TEST(MsgRun, RunsTheActionWithItsLabelsAndClosesAWindowLeftOpen)
{
    test::DialogScript dialogs;
    // exec returns here only because MSGRUN closes the window that the action leaves open.
    dialogs.expectWindow(QStringLiteral("MsgRun"), [](QDialog &w) { return w.exec(); });
    QString seenText, seenHeading;
    bool busyInside = false;
    MSGRUN(QStringLiteral("Buscando XML da NF-e"), QStringLiteral("Aguarde"),
           [&](QDialog &, QLabel &text, QLabel &heading) {
               seenText = text.text();
               seenHeading = heading.text();
               // Read inside the action: the flag is set while the action runs and cleared
               // afterwards.
               busyInside = appBusy();
               // Leaves the window open on purpose.
           },
           0);
    EXPECT_EQ(seenText, QStringLiteral("Buscando XML da NF-e"));
    EXPECT_EQ(seenHeading, QStringLiteral("Aguarde"));
    EXPECT_TRUE(busyInside);
    EXPECT_FALSE(appBusy());
}

TEST(MsgWait, GoesThroughTheServiceAsANotice)
{
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Notice, QStringLiteral("Gravando"));
    MSGWAIT(QStringLiteral("Gravando"), QStringLiteral("Aguarde, um momento..."), 3);
    EXPECT_FALSE(appBusy());
}

TEST(WaitWindow, OffClosesTheMeterWhenNoWaitWindowIsUp)
{
    WAITONMETER(QStringLiteral("Importando"), QStringLiteral("Produtos"), 50);
    ASSERT_TRUE(oWaitOnMeter());
    EXPECT_EQ(oWaitOnMeter()->maximum(), 50);
    oWaitOnMeter()->setValue(10);
    // A call with only a text updates the meter window in place, replacing the text and keeping
    // the value 10.
    WAITONMETER(QStringLiteral("Gravando"));
    EXPECT_EQ(oWaitOnText()->text(), QStringLiteral("Gravando"));
    EXPECT_EQ(oWaitOnMeter()->value(), 10);
    WAITON(QStringLiteral("outra espera"));
    // This first WAITOFF closes the plain wait window and leaves the meter; only the second, with
    // no wait window up, closes the meter.
    WAITOFF();
    EXPECT_TRUE(oFormWaitMeter());
    WAITOFF();
    EXPECT_FALSE(oFormWaitMeter());
    EXPECT_FALSE(appBusy());
}
