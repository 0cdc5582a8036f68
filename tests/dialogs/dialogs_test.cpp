/*
 * Tests the dialog service that the message helpers go through. A scripted service installed in
 * services() answers dialogs in order, records what was shown as kind|title|text lines, and
 * reports unexpected or never-shown dialogs as faults. The tests cover MSGEDIT's bounds and type
 * checks, both scripted and on screen, and runModal handing a named window to a script. They also
 * cover the function registry reaching MSGEDIT by name, and Qt's own file dialog once the
 * Portuguese translations are installed. Each script lives in a scope, and leaving that scope puts
 * back the service it replaced.
 */
#include "base/dialogs.h"
#include "base/dialogs_script.h"
#include "base/base_functions.h"
#include "base/function_registry.h"
#include "base/services.h"
#include "dialogs/message_edit.h"
#include "dialogs/qt_translations.h"
#include "dialogs/run_modal.h"
#include "dialogs/window_functions.h"
#include "dialog_script.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace tivra;

namespace {

// A script whose faults are collected instead of failing the test, to test the script itself.
struct RecordingScript
{
    // Declared before script, so the list is constructed before the script that calls back into
    // it.
    QStringList faults;
    ScriptedDialogs script{[this](const QString &m) { faults.append(m); }};
};

} // namespace

// The service in use is the one in Services: a script sits there while it lives and puts back the
// one it replaced, so scripts nest.
TEST(DialogService, IsTheServicesMemberWhileAScriptLives)
{
    // Kept so that, once both scripts are gone, the test can check that the original service is
    // back.
    DialogService *before = services().dialogs;
    {
        RecordingScript outer;
        EXPECT_EQ(services().dialogs, &outer.script);
        EXPECT_EQ(&dialogService(), &outer.script);
        {
            RecordingScript inner;
            EXPECT_EQ(&dialogService(), &inner.script);
        }
        EXPECT_EQ(&dialogService(), &outer.script);
    }
    EXPECT_EQ(services().dialogs, before);
}

TEST(DialogService, AnswersInOrderAndReportsWhatWasShown)
{
    test::DialogScript dialogs;
    // Each expectation is matched by a piece of the shown text and carries the answer: 0 on a
    // YesNo gives false, 1 on a NoYes gives true.
    dialogs.expect(DialogKind::YesNo, QStringLiteral("Sair do"), 0)
        .expect(DialogKind::NoYes, QStringLiteral("excluir"), 1)
        .expect(DialogKind::Alert, QStringLiteral("Campo"));
    EXPECT_FALSE(MsgYesNo(QStringLiteral("Sair do TIVRA?"), CNOMEUSU()));
    EXPECT_TRUE(MsgNoYes(QStringLiteral("Tem certeza que deseja excluir?"), CNOMEUSU()));
    MsgAlert(QStringLiteral("Campo não encontrado"));
    // shown() keeps kind, title and full text. BQS is the title the question helpers get from
    // CNOMEUSU(), and AVISO! is the alert's title.
    EXPECT_EQ(dialogs.shown(),
              QStringList({QStringLiteral("YesNo|BQS|Sair do TIVRA?"),
                           QStringLiteral("NoYes|BQS|Tem certeza que deseja excluir?"),
                           QStringLiteral("Alert|AVISO!|Campo não encontrado")}));
}

TEST(DialogService, UnexpectedAndUnmetDialogsAreFaults)
{
    QStringList faults;
    {
        // The callback captures a list declared outside the scope, so the fault raised when the
        // script ends is still collected.
        ScriptedDialogs script([&](const QString &m) { faults.append(m); });
        script.expect(DialogKind::Alert, QStringLiteral("outro texto"));
        // An unexpected question answers "no", so nothing destructive follows a wrong script.
        EXPECT_FALSE(MsgYesNo(QStringLiteral("Apagar tudo?")));
    }
    // The first fault is the unexpected YesNo, raised when it is shown. The second is the Alert
    // that was never shown, raised as the script ends.
    ASSERT_EQ(faults.size(), 2);
    EXPECT_TRUE(faults[0].startsWith(QStringLiteral("unexpected dialog: YesNo")));
    EXPECT_TRUE(faults[1].contains(QStringLiteral("never shown: Alert")));
}

TEST(DialogService, UninstallsItselfAndRestoresThePrevious)
{
    DialogService *before = &dialogService();
    {
        test::DialogScript outer;
        {
            test::DialogScript inner;
            EXPECT_EQ(&dialogService(), &inner);
        }
        EXPECT_EQ(&dialogService(), &outer);
    }
    EXPECT_EQ(&dialogService(), before);
}

TEST(MsgEdit, OutOfBoundsAnswerShowsTheLimitAndAsksAgain)
{
    struct Case
    {
        QVariant typed;
        const char *alert;
    };
    // Both sides of the range 1..10 are tried: 0 is below the minimum and 11 above the maximum,
    // and each alert names the limit crossed.
    const Case cases[] = {{0.0, "El límite inferior es 1"}, {11.0, "El límite superior es 10"}};
    for (const Case &c : cases) {
        test::DialogScript dialogs;
        dialogs.expect(DialogKind::Input, QStringLiteral("Quantos?"), 1, c.typed)
            .expect(DialogKind::Alert, QString::fromUtf8(c.alert))
            .expect(DialogKind::Input, QStringLiteral("Quantos?"), 1, 7.0);
        // The start value 5 lies inside the bounds; only the scripted answers change it, first to
        // the bad value and then to 7.
        QVariant value = 5.0;
        MsgEditOptions bounds;
        bounds.minimum = 1;
        bounds.maximum = 10;
        EXPECT_TRUE(MSGEDIT(value, QStringLiteral("Quantos?"), QString(), bounds));
        EXPECT_DOUBLE_EQ(value.toDouble(), 7.0);
        // The second shown line is the limit alert, whose title is the Spanish Valor incorrecto.
        EXPECT_TRUE(dialogs.shown()[1].startsWith(QStringLiteral("Alert|Valor incorrecto|")));
    }
}

TEST(MsgEdit, CancelLeavesTheValueAndOtherTypesAreRefused)
{
    test::DialogScript dialogs;
    // The input is cancelled with answer 0 although x was typed, so the text stays abc. The alert
    // is for the list, whose type letter is A.
    dialogs.expect(DialogKind::Input, QStringLiteral("Informe um valor"), 0, QStringLiteral("x"))
        .expect(DialogKind::Alert, QStringLiteral("Não dá pa editá o valô A"));
    QVariant text = QStringLiteral("abc");
    EXPECT_FALSE(MSGEDIT(text));
    EXPECT_EQ(text.toString(), QStringLiteral("abc"));
    QVariant list = QVariantList{1, 2};
    EXPECT_FALSE(MSGEDIT(list));
}

TEST(MsgEdit, DialogOnScreenKeepsAWrongValueOpenWithTheTextSelected)
{
    test::DialogScript dialogs;
    // Even with a real dialog, the lower-limit alert goes through the service, so the script must
    // expect it.
    dialogs.expect(DialogKind::Alert, QStringLiteral("El límite inferior es 1"));
    DialogRequest request;
    request.kind = DialogKind::Input;
    request.value = 5.0;
    request.minimum = 1;
    request.maximum = 10;
    MsgEditDialog dialog(request);
    dialog.show();
    auto *editor = dialog.findChild<QLineEdit *>(QStringLiteral("editor"));
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), QStringLiteral("5"));
    editor->setText(QStringLiteral("0"));
    // OK with an out-of-range value keeps the dialog open with no result, and the bad text is
    // selected for retyping.
    dialog.findChild<QPushButton *>(QStringLiteral("ok"))->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(editor->selectedText(), QStringLiteral("0"));

    // The comma is read as the decimal mark, giving 3.5.
    editor->setText(QStringLiteral("3,5"));
    dialog.findChild<QPushButton *>(QStringLiteral("ok"))->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_DOUBLE_EQ(dialog.value().toDouble(), 3.5);
}

TEST(DialogService, RunModalHandsTheWindowToTheScript)
{
    test::DialogScript dialogs;
    QDialog window;
    window.setObjectName(QStringLiteral("TPicker"));
    // The script matches the window by object name and runs this function instead of exec;
    // runModal returns what the function returns.
    dialogs.expectWindow(QStringLiteral("TPicker"), [](QDialog &w) {
        w.setProperty("seen", true);
        return 1;
    });
    EXPECT_EQ(runModal(window), 1);
    EXPECT_TRUE(window.property("seen").toBool());
}

TEST(DialogFunctions, ScriptsReachTheDialogsByName)
{
    // Registering the base functions makes roundabnt callable from a template; 2.355 rounds up to
    // 2.36.
    registerBaseFunctions();
    FunctionRegistry &functions = FunctionRegistry::instance();
    registerWindowFunctions(functions);
    EXPECT_DOUBLE_EQ(functions.callFromTemplate(QStringLiteral("roundabnt"), {Value(2.355)}).toNumber(),
                     2.36);
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Input, QStringLiteral("Quantos?"), 1, 7.0)
        .expect(DialogKind::Input, QStringLiteral("Quantos?"), 0);
    // The bounds list holds the start value 5, the minimum 1 and the maximum 10. The first call is
    // answered 7, and the second is cancelled and gives nil.
    const Value bounds(ValueList{Value(5), Value(1), Value(10)});
    EXPECT_EQ(functions.call(QStringLiteral("MSGEDIT"), {Value(QStringLiteral("Quantos?")), Value(), bounds})
                  .toNumber(),
              7);
    EXPECT_TRUE(functions.call(QStringLiteral("MSGEDIT"), {Value(QStringLiteral("Quantos?")), Value(), bounds})
                    .isNil());
    // Templates come from outside: no dialogs that block, no files.
    EXPECT_FALSE(functions.reachableFromTemplates(QStringLiteral("MSGEDIT")));
    EXPECT_FALSE(functions.reachableFromTemplates(QStringLiteral("KILLEXEC")));
}

// Qt's own file dialog speaks Portuguese once the translations are installed, as at start.
TEST(QtTranslations, FileDialogInPortuguese)
{
    // Fails with a hint when the Portuguese catalogue cannot be loaded, rather than failing later
    // on English button texts.
    ASSERT_TRUE(installQtTranslations()) << "qtbase_pt_BR.qm is not installed";
    QFileDialog dialog;
    // Qt's own dialog is forced, since a native one has no QDialogButtonBox to inspect.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList texts;
    for (QAbstractButton *b : dialog.findChildren<QDialogButtonBox *>().value(0)->buttons())
        texts << b->text().remove(u'&');
    EXPECT_TRUE(texts.contains(QStringLiteral("Salvar"))) << texts.join(u',').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Cancelar"))) << texts.join(u',').toStdString();
}
