/*
 * Tests TForm behaviour: the layout text of a window and its file in the schema folder, rules for
 * restoring it, refusing to close during start-up, pick mode handing back cargo, scripted
 * questions and Ctrl+F1 help, vetoing close, Tab following a NextControl link, and control values
 * kept in the settings file. TJanela is a TForm that counts OnStarting calls and runs an optional
 * hook during them. FormTest builds a temporary install with its application, gathers debug log
 * lines through the services hook, and reads schema files back.
 */
#include "base/application.h"
#include "base/diagnostics_log.h"
#include "base/pastas.h"
#include "base/services.h"
#include "dialog_script.h"
#include "temp_install.h"
#include "ui/controls/next_control.h"
#include "ui/form.h"
#include "ui/form_layout.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QCheckBox>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tivra;

namespace {

class TJanela : public TForm
{
public:
    explicit TJanela(QWidget *parent = nullptr, const QString &name = QStringLiteral("TJanela"))
        : TForm(name, parent)
    {
        resize(300, 200);
    }
    // Runs inside OnStarting, so a test can act while the form is still in its Starting state.
    std::function<void(TJanela &)> starting;
    int startings = 0;

protected:
    void OnStarting() override
    {
        ++startings;
        if (starting)
            starting(*this);
    }
};

struct FormTest : ::testing::Test
{
    test::TempInstall install;
    TApplication app{install.path()};
    QStringList debugLines;
    FormTest()
    {
        // Debug log lines go to this list instead of their usual output; the destructor unhooks
        // it.
        services().tests.debugLog = [this](const QString &line) { debugLines.append(line); };
    }
    ~FormTest() override { services().tests.debugLog = nullptr; }
    QByteArray schemaFile(const QString &name) const
    {
        QFile file(GETPATHSCHEMA() + name);
        // An absent file reads as "<missing>", so tests can compare it like any other content.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

} // namespace

TEST(FormLayout, EncodesSixteenBitsAndRefusesOtherShapes)
{
    // Each coordinate is four hex digits of a 16-bit value: -8 gives FFF8, 1024 gives 0400, 640
    // gives 0280, 480 gives 01E0, then the state letter.
    EXPECT_EQ(encodeFormLayout({QRect(-8, 1024, 640, 480), u'X'}),
              QStringLiteral("FFF804000280" "01E0X"));
    EXPECT_EQ(encodeFormLayout({QRect(-10, 0, 1, 2), u'n'}), QStringLiteral("FFF6000000010002n"));
    // Decoding the other way: FFF8 is -8, 0014 is 20, 012C is 300, 00C8 is 200, and the last
    // character is the state.
    const auto decoded = decodeFormLayout(QStringLiteral("FFF8001401" "2C00C8m"));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->bounds, QRect(-8, 20, 300, 200));
    EXPECT_EQ(decoded->state, u'm');
    // Refused: no state letter, two letters, non-hex digits, an unaccepted letter, and empty text.
    for (const char *bad : {"FFF80014012C00C8", "FFF80014012C00C8NN", "FFF80014012C00ZZN",
                            "FFF80014012C00C8Q", ""})
        EXPECT_FALSE(decodeFormLayout(QString::fromLatin1(bad))) << bad;
}

TEST_F(FormTest, WindowLayoutRoundTripKeepsNormalBoundsAndState)
{
    {
        TJanela window;
        window.AutoSave = true;
        window.move(-8, 20);
        window.show();
        window.showMaximized();
        window.close();
    }
    EXPECT_EQ(schemaFile(QStringLiteral("BQS_TJanela.form")), QByteArray("FFF80014012C00C8X"));

    TJanela again;
    again.AutoSave = true;
    test::DialogScript dialogs;
    dialogs.expectWindow(QStringLiteral("TJanela"), [](QDialog &w) {
        // The layout is back before the modal loop, and the start-up step has run.
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(w.isMaximized());
        EXPECT_EQ(static_cast<TForm &>(w).layoutText(), QStringLiteral("FFF80014012C00C8X"));
        return 0;
    });
    // ShowModal goes through the script, which sees the restored layout inside its handler.
    again.ShowModal();
    EXPECT_EQ(again.startings, 1);
}

TEST_F(FormTest, LayoutRulesForMinimisedWrongLengthAndOldLocation)
{
    // Saved minimised: opens at its normal bounds, not minimised.
    TJanela minimised;
    // 00C8 and 0064 give a 200 by 100 window; the M state opens it shown but not minimised.
    minimised.RestoreState(QStringLiteral("0010002000C80064M"));
    EXPECT_FALSE(minimised.isMinimized());
    EXPECT_EQ(minimised.size(), QSize(200, 100));
    EXPECT_TRUE(minimised.isVisible());

    // A text of another length changes nothing.
    TJanela untouched;
    // Sixteen characters with no state letter: size stays 300 by 200 and the window is not shown.
    untouched.RestoreState(QStringLiteral("0010002000C80064"));
    EXPECT_EQ(untouched.size(), QSize(300, 200));
    EXPECT_FALSE(untouched.isVisible());

    // A layout left in the temporary folder under the old name moves to the Schema folder.
    const QString name = QStringLiteral("TJanelaAntiga") + QString::number(QCoreApplication::applicationPid());
    const QString old = QDir::temp().filePath(name + QStringLiteral(".form"));
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0010002000C80064n");
    file.close();
    TJanela moved(nullptr, name);
    moved.AutoSave = true;
    // Restaura finds the file in the temporary folder, writes it to the schema folder with the
    // BQS_ prefix, and applies it.
    moved.Restaura();
    QFile::remove(old);
    EXPECT_EQ(schemaFile(QStringLiteral("BQS_") + name + QStringLiteral(".form")),
              QByteArray("0010002000C80064n"));
    EXPECT_EQ(moved.size(), QSize(200, 100));
}

TEST_F(FormTest, StartingWindowRefusesToCloseUntilItsStartUpReturns)
{
    TJanela window;
    window.setWindowTitle(QStringLiteral("janela"));
    bool openWhileStarting = false;
    window.starting = [&](TJanela &w) {
        EXPECT_EQ(w.nFormState(), TForm::Starting);
        w.close();
        openWhileStarting = w.isVisible();
    };
    // Asked before the window has ever been shown; it must still open and start up after this.
    window.done(0); // before the first show
    window.show();
    EXPECT_TRUE(openWhileStarting);
    ASSERT_EQ(debugLines.size(), 2);
    EXPECT_TRUE(debugLines[0].startsWith(QStringLiteral(
        "O FORM TJanela] NÃO PODE SER FECHADO PORQUE AINDA ESTÁ COM STATUS: eStarting\r\n")));
    EXPECT_TRUE(debugLines[0].contains(QStringLiteral("TFORM:WMCLOSE")));
    // Once show returns, the start-up has finished and the state moves on to Started.
    EXPECT_EQ(window.nFormState(), TForm::Started);
    // Its caption repeated the class name without the "T": it is cleared.
    EXPECT_EQ(window.windowTitle(), QString());
    window.close();
    EXPECT_FALSE(window.isVisible());

    // A start-up step that fails still leaves a window that can be closed.
    TJanela failing;
    // The exception leaves show, yet the window must still accept a later close.
    failing.starting = [](TJanela &) { throw std::runtime_error("falhou"); };
    EXPECT_THROW(failing.show(), std::runtime_error);
    failing.close();
    EXPECT_FALSE(failing.isVisible());
}

TEST_F(FormTest, PickModeHandsCargoBackWithResultOne)
{
    TJanela opener;
    TJanela picker(&opener, QStringLiteral("TSelecionaLoja"));
    auto *transport = new QPushButton(QStringLiteral("Transportar"), &picker);
    // The button appears only when the picker reports pick mode, so its visibility shows that mode
    // was on.
    QObject::connect(&picker, &TForm::stateRequested, transport,
                     [&] { transport->setVisible(picker.lTransporta()); });
    QObject::connect(transport, &QPushButton::clicked, &picker,
                     [&] { picker.confirmPick(QStringLiteral("000123")); });

    test::DialogScript dialogs;
    dialogs.expectWindow(QStringLiteral("TSelecionaLoja"), [&](QDialog &w) {
        // Queued with zero delay so the click happens inside the modal loop started by exec.
        QTimer::singleShot(0, transport, &QPushButton::click);
        return w.exec();
    });
    // FmRun returns the picker's result and puts its cargo in the opener's fmRet.
    EXPECT_EQ(opener.FmRun(picker), 1);
    EXPECT_TRUE(picker.lTransporta());
    EXPECT_FALSE(transport->isHidden());
    EXPECT_EQ(opener.fmRet.toString(), QStringLiteral("000123"));

    // Esc closes without a pick: the opener keeps what it had.
    dialogs.expectWindow(QStringLiteral("TSelecionaLoja"), [&](QDialog &w) {
        QTimer::singleShot(0, &w, [&w] {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&w, &esc);
        });
        return w.exec();
    });
    EXPECT_EQ(opener.FmRun(picker), 0);
    EXPECT_EQ(opener.fmRet.toString(), QStringLiteral("000123"));
}

TEST_F(FormTest, QuestionsInsideAWindowAreAnsweredByTheScript)
{
    TJanela window;
    auto *remove = new QPushButton(QStringLiteral("Excluir"), &window);
    bool removed = false;
    QObject::connect(remove, &QPushButton::clicked, &window, [&] {
        removed = MsgNoYes(QStringLiteral("Tem certeza que deseja excluir este cadastro?"),
                           CNOMEUSU());
    });
    window.show();
    test::DialogScript dialogs;
    // Matched by part of the question's text; answer 1 makes MsgNoYes return true.
    dialogs.expect(DialogKind::NoYes, QStringLiteral("excluir este cadastro"), 1);
    remove->click();
    EXPECT_TRUE(removed);

    int helps = 0;
    // Counts only when the widget handed to help is this TJanela form.
    services().openHelp = [&](QWidget &w) { helps += qobject_cast<TForm *>(&w)->className() == QStringLiteral("TJanela"); };
    QKeyEvent ctrlF1(QEvent::KeyPress, Qt::Key_F1, Qt::ControlModifier);
    QApplication::sendEvent(&window, &ctrlF1);
    services().openHelp = nullptr;
    EXPECT_EQ(helps, 1);
    // Help opens without closing the window.
    EXPECT_TRUE(window.isVisible());
}

TEST_F(FormTest, OnCloseVetoKeepsTheWindowAndSavesNothing)
{
    struct TVeto : TJanela
    {
        bool allow = false;
        // Returning false refuses an ordinary close.
        bool OnClose() override { return allow; }
    } window;
    window.AutoSave = true;
    window.show();
    window.close();
    EXPECT_TRUE(window.isVisible());
    // A refused close writes no layout, even with AutoSave on.
    EXPECT_EQ(schemaFile(QStringLiteral("BQS_TJanela.form")), QByteArray("<missing>"));
    // forceClose gets past the veto, and still leaves no layout file.
    window.forceClose();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(schemaFile(QStringLiteral("BQS_TJanela.form")), QByteArray("<missing>"));
}

TEST_F(FormTest, TabFollowsTheNextControlGoingForwardOnly)
{
    TJanela window;
    auto *layout = new QVBoxLayout(&window);
    auto *first = new QLineEdit(&window);
    auto *second = new QLineEdit(&window);
    auto *third = new QLineEdit(&window);
    for (QLineEdit *edit : {first, second, third})
        layout->addWidget(edit);
    // Links first to third, so Tab from first skips the second edit.
    NextControl::set(first, third);
    window.show();
    QApplication::setActiveWindow(&window);
    first->setFocus();
    EXPECT_TRUE(window.GoNextControl(Qt::Key_Tab));
    EXPECT_EQ(window.focusWidget(), third);
    // Back from the third goes to the second, by the usual order.
    EXPECT_TRUE(window.GoNextControl(Qt::Key_Tab, true));
    EXPECT_EQ(window.focusWidget(), second);
}

TEST_F(FormTest, ControlValuesKeptInTheSettingsFile)
{
    {
        TJanela window;
        auto *check = new QCheckBox(&window);
        check->setObjectName(QStringLiteral("chkResumo"));
        check->setChecked(true);
        auto *edit = new QLineEdit(QStringLiteral("Loja 1"), &window);
        edit->setObjectName(QStringLiteral("edtLoja"));
        // A name with no matching child is passed along with the two real ones.
        window.SalvaParametrosINI({QStringLiteral("chkResumo"), QStringLiteral("edtLoja"),
                                   QStringLiteral("naoExiste")});
    }
    TJanela window;
    auto *check = new QCheckBox(&window);
    check->setObjectName(QStringLiteral("chkResumo"));
    auto *edit = new QLineEdit(&window);
    edit->setObjectName(QStringLiteral("edtLoja"));
    window.CarregaParametrosINI({QStringLiteral("chkResumo"), QStringLiteral("edtLoja")});
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(edit->text(), QStringLiteral("Loja 1"));
    // A checked box is stored as "T" under a section named after the form's class.
    EXPECT_EQ(app.ReadIni(QStringLiteral("TJanela"), QStringLiteral("chkResumo")).toText(),
              QStringLiteral("T"));
}
