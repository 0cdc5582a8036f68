/*
 * Checks the tivra UI controls by driving them with keys, clicks and focus changes and then
 * reading back text, values, palettes and window state. Covered here are edit fields with
 * pictures, buttons, code-carrying combo boxes, the date edit, the edit with a button, the label
 * and next-control routing. Bound cases share a test::SampleDataSet, and the controls follow its
 * current row. HoldTimers with clock::heldTimers keeps started timers from firing until the test
 * releases them, so timed behaviour runs without real waiting.
 */
#include "grid_sample_data_set.h"
#include "hold_timers.h"
#include "ui/controls/next_control.h"
#include "ui/controls/t_btn_bmp.h"
#include "ui/controls/t_db_combo_box.h"
#include "ui/controls/t_db_date_edit.h"
#include "ui/controls/t_db_label.h"
#include "ui/controls/t_edit_btn.h"
#include "ui/controls/t_memo.h"

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QFocusEvent>
#include <QTest>
#include <gtest/gtest.h>

using namespace tivra;

namespace {

// Delivers a tab-reason focus event at once, so the control's focus handlers have run before the
// next check. The tests pair it with setFocus instead of relying on focus events reaching the
// widget by themselves.
void sendFocus(QWidget *w, QEvent::Type type)
{
    QFocusEvent event(type, Qt::TabFocusReason);
    QApplication::sendEvent(w, &event);
}

TEST(ControlFocus, EditTurnsLightYellowWhileFocusedMemoKeepsWindowColour)
{
    QDialog window;
    TEdit edit(&window);
    TMemo memo(&window);
    window.show();
    // Captured before focusing, so the check after focus leaves compares with the style's own
    // colour rather than a fixed value.
    const QColor normal = edit.palette().color(QPalette::Base);
    edit.setFocus();
    sendFocus(&edit, QEvent::FocusIn);
    EXPECT_EQ(edit.palette().color(QPalette::Base), QColor(255, 255, 191));
    memo.setFocus();
    // Focus-out goes to the edit before focus-in reaches the memo, the order in which focus leaves
    // one widget and enters another.
    sendFocus(&edit, QEvent::FocusOut);
    sendFocus(&memo, QEvent::FocusIn);
    EXPECT_EQ(edit.palette().color(QPalette::Base), normal);
    EXPECT_EQ(memo.palette().color(QPalette::Base), QPalette().color(QPalette::Base));
}

TEST(ControlEdit, ShowsAndReadsBackThroughItsPicture)
{
    TEdit money;
    // With "@E", 1234.5 shows as "1.234,50" (dot thousands, comma decimal, two places) and is
    // right-aligned. Typed "2.500,75" is read back as 2500.75 and sets lChanged.
    money.setPicture(QStringLiteral("@E 999,999.99"));
    money.setValue(1234.5);
    EXPECT_EQ(money.text(), QStringLiteral("1.234,50"));
    EXPECT_EQ(money.alignment() & Qt::AlignRight, Qt::AlignRight);
    money.clear();
    QTest::keyClicks(&money, QStringLiteral("2.500,75"));
    EXPECT_TRUE(money.lChanged);
    EXPECT_DOUBLE_EQ(money.value().toDouble(), 2500.75);

    TEdit cnpj;
    // With "@R", the value is held without the mask's literals and shown with them.
    cnpj.setPicture(QStringLiteral("@R 99.999.999/9999-99"));
    cnpj.setValue(QStringLiteral("12345678000199"));
    EXPECT_EQ(cnpj.text(), QStringLiteral("12.345.678/0001-99"));
    EXPECT_EQ(cnpj.value().toString(), QStringLiteral("12345678000199"));
    cnpj.clear();
    QTest::keyClicks(&cnpj, QStringLiteral("98x765")); // the letter is refused by the mask
    // The mask refuses the typed 'x', leaving the digits 9, 8, 7, 6, 5. Trimming drops the
    // unfilled part of the mask.
    EXPECT_EQ(cnpj.value().toString().trimmed(), QStringLiteral("98765"));

    TEdit upper;
    // "@!" upper-cases the accented letter too.
    upper.setPicture(QStringLiteral("@!"));
    upper.setValue(QStringLiteral("feijão"));
    EXPECT_EQ(upper.value().toString(), QStringLiteral("FEIJÃO"));
}

// However a window hands the focus to a number (opening on it, Tab, a refused value given back),
// typing replaces the number; a text field keeps its content.
TEST(ControlEdit, ANumberTypedOverReplacesWhatTheFieldHeld)
{
    // Each focus reason gets a fresh window. Typing "7" over 30 must give 7, not 307 or 730.
    for (const Qt::FocusReason reason : {Qt::OtherFocusReason, Qt::ActiveWindowFocusReason, Qt::TabFocusReason}) {
        QDialog window;
        TEdit other(&window);
        TEdit quantity(&window);
        quantity.setPicture(QStringLiteral("999999"));
        quantity.setValue(30.0);
        window.show();
        QApplication::setActiveWindow(&window);
        // Focusing another edit first means quantity sees a real focus change carrying the chosen
        // reason.
        other.setFocus(Qt::OtherFocusReason);
        quantity.setFocus(reason);
        QTest::keyClicks(&quantity, QStringLiteral("7"));
        EXPECT_DOUBLE_EQ(quantity.value().toDouble(), 7.0) << int(reason);
    }
    QDialog window;
    TEdit name(&window);
    name.setValue(QStringLiteral("ARROZ"));
    window.show();
    QApplication::setActiveWindow(&window);
    name.setFocus(Qt::OtherFocusReason);
    // end(false) moves the cursor to the end without selecting, so the typed text appends to the
    // content.
    name.end(false);
    QTest::keyClicks(&name, QStringLiteral(" 5KG"));
    EXPECT_EQ(name.value().toString().trimmed(), QStringLiteral("ARROZ 5KG"));
}

TEST(ControlEdit, FollowsTheCurrentRowAndWritesBack)
{
    // A character column NOME (width 20) and a numeric column PRECO (width 12, two decimals), with
    // two rows.
    test::SampleDataSet ds({{QStringLiteral("NOME"), u'C', 20}, {QStringLiteral("PRECO"), u'N', 12, 2}},
                           {{QStringLiteral("Arroz"), 10.5}, {QStringLiteral("Feijão"), 1234.0}});
    TEdit name;
    TEdit price;
    price.setPicture(QStringLiteral("@E 999,999.99"));
    // The lower-case "nome" still binds to NOME, so field lookup here ignores case.
    name.setDataSource(&ds, QStringLiteral("nome"));
    price.setDataSource(&ds, QStringLiteral("PRECO"));
    EXPECT_EQ(name.text(), QStringLiteral("Arroz"));
    EXPECT_EQ(price.text(), QStringLiteral("10,50"));
    // Moving the row refreshes the edit's text without any call on the edit.
    ds.setCurrentRow(1);
    EXPECT_EQ(price.text(), QStringLiteral("1.234,00"));

    price.selectAll();
    QTest::keyClicks(&price, QStringLiteral("99,9"));
    // Emitted by hand to trigger the write-back. "99,9" typed over the selection lands in row 1,
    // column 1 as 99.9.
    Q_EMIT price.editingFinished();
    EXPECT_DOUBLE_EQ(ds.value(1, 1).toDouble(), 99.9);
}

TEST(ControlButton, AClickDuringItsOwnHandlerDoesNothing)
{
    TButton button(QStringLiteral("Gravar"));
    int runs = 0;
    // The handler clicks again while it is still running. That inner click must be ignored,
    // lProcessing must be false afterwards, and a later click must run again.
    button.setOnClick([&] {
        ++runs;
        button.click(); // the second click of a double click, arriving while a modal window runs
        return QVariant();
    });
    button.click();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(button.lProcessing());
    button.click();
    EXPECT_EQ(runs, 2);
}

TEST(ControlButton, ModalResultClosesUnlessTheHandlerAnswersFalse)
{
    struct Case
    {
        QVariant answer;
        bool closes;
    };
    // false keeps the window open with result 0. An invalid QVariant or true closes it with
    // ModalResult 1.
    for (const Case &c : {Case{false, false}, Case{QVariant(), true}, Case{true, true}}) {
        QDialog window;
        TButton ok(QStringLiteral("Ok"), &window);
        ok.ModalResult = 1;
        ok.setOnClick([&] { return c.answer; });
        window.show();
        ok.click();
        EXPECT_EQ(window.isVisible(), !c.closes) << c.answer.toString().toStdString();
        EXPECT_EQ(window.result(), c.closes ? 1 : 0);
    }
}

TEST(ControlButton, PicturesFillTheIconModes)
{
    QPixmap normal(16, 16), hot(16, 16), disabled(16, 16);
    normal.fill(Qt::red);
    hot.fill(Qt::green);
    disabled.fill(Qt::blue);
    TBtnBmp button;
    // The list order normal, hot, disabled fills QIcon's Normal, Active and Disabled modes. An
    // empty list leaves a null icon.
    button.MudaBitmap({normal, hot, disabled});
    const QIcon icon = button.icon();
    EXPECT_EQ(icon.pixmap(16, QIcon::Active).toImage().pixelColor(1, 1), QColor(Qt::green));
    EXPECT_EQ(icon.pixmap(16, QIcon::Disabled).toImage().pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_EQ(icon.pixmap(16, QIcon::Normal).toImage().pixelColor(1, 1), QColor(Qt::red));
    button.MudaBitmap(QList<QPixmap>());
    EXPECT_TRUE(button.icon().isNull());
}

TEST(ControlCombo, CodesComeBackFromTheSelection)
{
    TComboBox combo;
    // QChar(0) separates the shown text from its code. "Todas" has no code, and setValue("Tod")
    // still reaches it.
    combo.setItemsWithCodes({QStringLiteral("Loja Centro") + QChar(0) + QStringLiteral("001"),
                             QStringLiteral("Loja Boa Viagem") + QChar(0) + QStringLiteral("017"),
                             QStringLiteral("Todas")});
    EXPECT_EQ(combo.itemText(1), QStringLiteral("Loja Boa Viagem"));
    combo.setCurrentIndex(1);
    EXPECT_EQ(combo.Value().toString(), QStringLiteral("017"));
    // Prefix matching on codes: "0" matches "001" (index 0), "01" skips "001" and matches "017"
    // (index 1), and "999" matches nothing, giving index -1 and an invalid Value.
    combo.setValue(QStringLiteral("0")); // the first code that begins with it
    EXPECT_EQ(combo.currentIndex(), 0);
    combo.setValue(QStringLiteral("01"));
    EXPECT_EQ(combo.currentIndex(), 1);
    combo.setValue(QStringLiteral("Tod"));
    EXPECT_EQ(combo.currentIndex(), 2);
    combo.setValue(QStringLiteral("999"));
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_FALSE(combo.Value().isValid());
}

TEST(ControlCombo, TypingCompletesAndBackspaceDoesNotCompleteAgain)
{
    TDBComboBox combo;
    combo.addItems({QStringLiteral("Abacaxi"), QStringLiteral("Banana")});
    combo.setCText(QString());
    // Typing "ab" completes to "abacaxi" in lower case and selects the completed part "acaxi".
    // Backspace removes that selection and must not complete again, leaving "ab".
    QTest::keyClicks(&combo, QStringLiteral("ab"));
    EXPECT_EQ(combo.cText(), QStringLiteral("abacaxi"));
    EXPECT_EQ(combo.lineEdit()->selectedText(), QStringLiteral("acaxi"));
    QTest::keyClick(&combo, Qt::Key_Backspace);
    EXPECT_EQ(combo.cText(), QStringLiteral("ab"));
    EXPECT_FALSE(combo.lineEdit()->hasSelectedText());

    // Once lNoCase is false, "ba" no longer matches "Banana" and stays as typed.
    combo.lNoCase = false;
    combo.setCText(QString());
    QTest::keyClicks(&combo, QStringLiteral("ba"));
    EXPECT_EQ(combo.cText(), QStringLiteral("ba"));
}

TEST(ControlDateEdit, ReadOnlyIgnoresKeysButEscStillClosesTheWindow)
{
    QDialog window;
    TDBDateEdit date(&window);
    date.setDate(QDate(2019, 5, 12));
    date.setReadOnly(true);
    window.show();
    // Read-only: digits and Delete leave the date unchanged, while Escape still rejects the
    // dialog.
    QTest::keyClicks(&date, QStringLiteral("31"));
    QTest::keyClick(&date, Qt::Key_Delete);
    EXPECT_EQ(date.date(), QDate(2019, 5, 12));
    QTest::keyClick(&date, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Rejected);
}

TEST(ControlEditButton, PlaceholderAndDelayedClick)
{
    TEditBtn edit;
    // The placeholder is trimmed of surrounding spaces and drawn in grey (128, 128, 128).
    edit.setCEmptyText(QStringLiteral("  Digite o código  "));
    EXPECT_EQ(edit.placeholderText(), QStringLiteral("Digite o código"));
    EXPECT_EQ(edit.palette().color(QPalette::PlaceholderText), QColor(128, 128, 128));

    int clicks = 0;
    edit.setOnButton([&] {
        ++clicks;
        return QVariant(QStringLiteral("000123"));
    });
    // Timers started while hold lives are listed by clock::heldTimers instead of firing.
    test::HoldTimers hold;
    QTest::keyClicks(&edit, QStringLiteral("12"));
    EXPECT_TRUE(clock::heldTimers().isEmpty()); // no wait set: typing alone never clicks
    // Two seconds of wait makes typing start oTimer with a 2000 ms interval.
    edit.setNWaitSeconds(2);
    QTest::keyClicks(&edit, QStringLiteral("3"));
    ASSERT_EQ(clock::heldTimers(), QList<QTimer *>{edit.oTimer()});
    EXPECT_EQ(edit.oTimer()->interval(), 2000);
    // Releasing and processing events fires the timer. The handler runs once, its returned
    // "000123" replaces the text, and the timer stops.
    clock::releaseHeldTimers(); // the wait has passed
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(edit.oTimer()->isActive());
    EXPECT_EQ(edit.text(), QStringLiteral("000123"));
    // A click of the button ends the wait that typing began.
    QTest::keyClicks(&edit, QStringLiteral("4"));
    ASSERT_EQ(clock::heldTimers().size(), 1);
    // A button click runs the handler and cancels the held timer that typing started.
    edit.ButtonClick();
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(clock::heldTimers().isEmpty());
}

TEST(ControlLabel, ShowsTheFieldThroughItsPicture)
{
    // Numeric TOTAL (12, two decimals), date DATA and logical ATIVO. Expected displays are
    // "12/05/2019" for the date and ".T." for true; with no picture, the total shows as
    // "1234567.50".
    test::SampleDataSet ds({{QStringLiteral("TOTAL"), u'N', 12, 2}, {QStringLiteral("DATA"), u'D', 8},
                            {QStringLiteral("ATIVO"), u'L', 1}},
                           {{1234567.5, QDate(2019, 5, 12), true}});
    TDBLabel total, date, flag;
    total.setCPicture(QStringLiteral("@E 9,999,999.99"));
    total.setDataSource(&ds, QStringLiteral("TOTAL"));
    date.setDataSource(&ds, QStringLiteral("DATA"));
    flag.setDataSource(&ds, QStringLiteral("ATIVO"));
    EXPECT_EQ(total.text(), QStringLiteral("1.234.567,50"));
    EXPECT_EQ(date.text(), QStringLiteral("12/05/2019"));
    EXPECT_EQ(flag.text(), QStringLiteral(".T."));
    total.setCPicture(QString());
    EXPECT_EQ(total.text(), QStringLiteral("1234567.50"));

    TEditBtn code;
    // Links both ways: the edit's oDescription points to the label, and the label's oLinked points
    // to the edit.
    total.SetDescription(&code);
    EXPECT_EQ(code.oDescription, &total);
    EXPECT_EQ(total.oLinked, &code);
}

TEST(ControlNextControl, NamedControlOrCallbackAnswer)
{
    QWidget window;
    QWidget a(&window), b(&window);
    NextControl::set(&a, &b);
    EXPECT_EQ(NextControl::resolve(&a, Qt::Key_Tab), &b);

    QVariant answer;
    // A callback that answers false makes resolve return nullptr and hand the answer out through
    // the optional pointer.
    NextControl::set(&a, [](QWidget *, int) { return QVariant(false); });
    EXPECT_EQ(NextControl::resolve(&a, Qt::Key_Tab, &answer), nullptr);
    EXPECT_EQ(answer, QVariant(false));
    // &b comes back only if the callback is called with the window as its first argument.
    NextControl::set(&a, [&](QWidget *w, int) { return QVariant::fromValue<QObject *>(w == &window ? &b : nullptr); });
    EXPECT_EQ(NextControl::resolve(&a, Qt::Key_Tab), &b);
    // clear removes the registration, and has then reports false.
    NextControl::clear(&a);
    EXPECT_FALSE(NextControl::has(&a));
}

} // namespace
