/*
 * Checks that a script builds Qt widgets through DEFINE FORM, TEdit and TCheckBox, answers their
 * properties, and later reads back what simulated typing changed. It also checks that window
 * classes only named here answer a notice text instead of opening a window. The PUBLIC variables
 * made by monta hold the form and its controls, so le works only after monta has run in the same
 * Script object.
 */
#include "xbase/script.h"

#include "base/function_registry.h"
#include "ui/script_windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace tivra;
using namespace tivra::xbase;

namespace script_form_cases {

// monta sets the controls' properties and activates the form. le reads the same PUBLIC objects
// afterwards, so what it answers reflects any change the user made in the widgets in between.
const char *const kForm = R"(
FUNCTION monta()
PUBLIC oForm, oNome, oMarca
DEFINE FORM oForm TITLE "Pedido" BORDERSTYLE 2
oNome := TEdit():New(oForm)
oNome:cText := "Maria"
oNome:nTop := 10
oMarca := TCheckBox():New(oForm)
oMarca:cText := "Urgente"
ACTIVATE FORM oForm CENTERED
RETURN {oForm:cText, oNome:cText, oNome:nTop, oMarca:cText, oForm:lCentered, oForm:nBorderStyle}

FUNCTION le()
RETURN {oNome:cText, oMarca:lChecked, oForm:lVisible}
)";

// Logicals become .T. or .F., numbers go through QString::number (so 10 reads '10'), and
// everything else goes through toText. The parts are joined by '|'.
QString joined(const Value &v)
{
    QStringList out;
    for (const Value &e : v.list())
        out << (e.isLogical() ? (e.toBool() ? QStringLiteral(".T.") : QStringLiteral(".F."))
                : e.isNumber() ? QString::number(e.toNumber())
                               : e.toText());
    return out.join(u'|');
}

// A script builds a window with controls and reads them back, also what the user typed.
TEST(ScriptForm, DefineFormBuildsAWindowTheScriptReadsBack)
{
    registerScriptWindows(FunctionRegistry::instance());
    Script script;
    ASSERT_TRUE(script.compile(QString::fromUtf8(kForm))) << script.errorReport().toStdString();
    const Value built = script.run(QStringLiteral("monta"));
    ASSERT_TRUE(script.cError.isEmpty()) << script.cError.toStdString() << " line " << script.nLine;
    EXPECT_EQ(joined(built), QStringLiteral("Pedido|Maria|10|Urgente|.T.|2"));

    // The script hands back no widget, so the window is found among the visible top-level widgets
    // by its title. If several match, the last one is kept.
    QWidget *window = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == u"Pedido")
            window = w;
    ASSERT_NE(window, nullptr);
    auto *edit = window->findChild<QLineEdit *>();
    auto *check = window->findChild<QCheckBox *>();
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(check, nullptr);
    edit->setFocus();
    // Moves the cursor to the end without selecting, so the typed ' Silva' is added after 'Maria'
    // instead of replacing it.
    edit->end(false);
    QTest::keyClicks(edit, QStringLiteral(" Silva"));
    check->setFocus();
    // Space toggles the focused check box, and le then reads it as .T. through lChecked.
    QTest::keyClick(check, Qt::Key_Space);

    EXPECT_EQ(joined(script.run(QStringLiteral("le"))), QStringLiteral("Maria Silva|.T.|.T."));
    ASSERT_TRUE(script.cError.isEmpty()) << script.cError.toStdString();
}

// The window classes this system only names make no window: showing one says so.
TEST(ScriptForm, WindowsThisSystemOnlyNamesSayTheyAreNotAvailable)
{
    registerScriptWindows(FunctionRegistry::instance());
    Script script;
    ASSERT_TRUE(script.compile(QStringLiteral("FUNCTION f()\n"
                                              "LOCAL o := fmRelPlano():New(), d := fmDadMedica():New()\n"
                                              "o:Create()\n"
                                              "d:Caption := 'Ficha'\n"
                                              "RETURN {o:ShowModal(), d:ShowModal()}\n")))
        << script.errorReport().toStdString();
    // The count taken before the run must be the same after it, showing that neither ShowModal
    // opened a window. In the expected text fmRelPlano has no caption, hence the two blanks, while
    // fmDadMedica shows its Caption 'Ficha'.
    const qsizetype windows = QApplication::topLevelWidgets().size();
    EXPECT_EQ(joined(script.run(QStringLiteral("f"))),
              QStringLiteral("fmRelPlano  não estão disponíveis neste sistema|fmDadMedica Ficha não estão disponíveis neste sistema"));
    EXPECT_TRUE(script.cError.isEmpty()) << script.cError.toStdString() << " line " << script.nLine;
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
}

} // namespace script_form_cases
