/*
 * Runs a first start of the shell on an installation without stores, and scripts the store windows
 * it opens: the notice, the list and the editor. With registerOne false, the editor is cancelled
 * and the list is left through its return button. With it true, a store is filled in and the
 * list's own held timer is released, so the list closes by itself. Faults are gathered as strings,
 * printed on stderr and turned into the exit code that the death test checks.
 */
#include "shell/member_stores/member_store_windows.h"

#include "base/dialogs_script.h"
#include "hold_timers.h"
#include "member_store_fixture.h"
#include "shell_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace tivra {
namespace {

using test::activate;
using test::child;
using test::settle;

// The first start of an installation with the real store windows. It runs in a child process
// (a death test) because registering windows by name lasts for the whole process.
void firstStart(bool registerOne)
{
    test::HoldTimers hold; // the list closes itself a moment after the first store
    registerMemberStoreWindows();
    QStringList faults;
    {
        ScriptedDialogs dialogs([&faults](const QString &fault) { faults << fault; });
        dialogs.expectWindow(QStringLiteral("TAvisaNaoCadastrada"), [](QDialog &w) {
            activate(w);
            child<QPushButton>(w, "btnContinuar")->click();
            return w.result();
        });
        dialogs.expectWindow(QStringLiteral("TCadLojas"), [&](QDialog &list) {
            activate(list); // asks for the first store at once
            settle();
            if (registerOne) {
                // The list's single QTimer must be the only held one. Releasing it does what the
                // moment after the save would do.
                if (clock::heldTimers() != QList<QTimer *>{list.findChild<QTimer *>()})
                    faults << QStringLiteral("the list does not close by itself");
                clock::releaseHeldTimers();
                settle();
            } else {
                child<QPushButton>(list, "btnRetorna")->click();
            }
            return list.result();
        });
        dialogs.expectWindow(QStringLiteral("TEditaLojas"), [&](QDialog &editor) {
            activate(editor);
            if (!registerOne) {
                child<QPushButton>(editor, "btnCancela")->click();
                return editor.result();
            }
            child<QLineEdit>(editor, "cnpj")->setText(QStringLiteral("11222333000181"));
            child<QLineEdit>(editor, "razao")->setText(QStringLiteral("PRIMEIRO MERCADO LTDA"));
            child<QLineEdit>(editor, "fantasia")->setText(QStringLiteral("PRIMEIRO"));
            child<QPushButton>(editor, "btnContinua")->click();
            return editor.result();
        });

        test::ShellInstall shell;
        TMenuPrincipal &window = shell.open();
        // Start-up should end when no store was registered and go on when one was, so a value
        // equal to registerOne is a fault.
        if (window.startupEnded() == registerOne)
            faults << QStringLiteral("start-up ended: %1").arg(window.startupEnded());
        if (shell.value(QStringLiteral("SELECT count(*) FROM lojas")).toInt() != (registerOne ? 1 : 0))
            faults << QStringLiteral("wrong number of stores");
        if (dialogs.pending() != 0)
            faults << QStringLiteral("windows never opened: %1").arg(dialogs.pending());
    }
    for (const QString &fault : faults)
        std::fprintf(stderr, "%s\n", fault.toUtf8().constData());
    // Failed gtest checks inside the child would not reach the parent, which sees only this exit
    // code. That is why faults are collected instead of asserted.
    std::exit(faults.isEmpty() ? 0 : 1);
}

TEST(MemberStoreStartup, WithoutAStoreTheListOpensAndTheProgramEndsUnlessOneIsRegistered)
{
    // The threadsafe style re-runs the test binary for each child, so each first start registers
    // its windows in a fresh process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(firstStart(false), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(firstStart(true), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tivra
