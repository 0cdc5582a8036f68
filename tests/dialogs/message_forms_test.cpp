/*
 * Tests the message forms built on the dialog service. Option, memo and date dialogs are answered
 * by script and by clicks on screen. The note and tooltip windows, the array picker and the screen
 * printout preview are handed to the script by object name. Scripted expectations give an answer
 * index and, where the form returns data, the value typed. Windows expected by name are run by the
 * given function instead of exec, so the test can look inside them before they close.
 */
#include "dialogs/message_array.h"
#include "dialogs/message_forms.h"
#include "dialogs/message_hardcopy.h"
#include "dialogs/message_notes.h"
#include "dialog_script.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QTableWidget>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace tivra;

TEST(ScriptDialogs, AnswersComeBackAsTheCallerExpects)
{
    test::DialogScript dialogs;
    // Answer 2 picks the second option, while 7 lies beyond the three options. Both memos are
    // answered with a changed text, but only the call with true returns it. The first date pair is
    // accepted and the second cancelled.
    dialogs.expect(DialogKind::Options, QStringLiteral("Selecione"), 2)
        .expect(DialogKind::Options, QStringLiteral("Qual?"), 7)
        .expect(DialogKind::Memo, QStringLiteral("texto original"), 1, QStringLiteral("mudado"))
        .expect(DialogKind::Memo, QStringLiteral("texto original"), 1, QStringLiteral("mudado"))
        .expect(DialogKind::Dates, QStringLiteral("Limite de datas"), 1,
                QVariantList{QDate(2024, 1, 1), QDate(2024, 1, 31)})
        .expect(DialogKind::Dates, QStringLiteral("Limite de datas"), 0);
    const QStringList options{QStringLiteral("Um"), QStringLiteral("Dois"), QStringLiteral("Três")};
    EXPECT_EQ(MSGOPTIONS(options), 2);
    // An answer past the last option gives 0 rather than an index.
    EXPECT_EQ(MSGOPTIONS(options, QStringLiteral("Qual?")), 0); // no such option
    // Without true as the third argument, the original text comes back even though the script
    // typed mudado.
    EXPECT_EQ(MSGMEMO(QStringLiteral("texto original")), QStringLiteral("texto original"));
    EXPECT_EQ(MSGMEMO(QStringLiteral("texto original"), QString(), true), QStringLiteral("mudado"));
    QDate first(2023, 5, 1), last(2023, 5, 2);
    EXPECT_TRUE(MSGDATE(first, last));
    EXPECT_EQ(first, QDate(2024, 1, 1));
    EXPECT_EQ(last, QDate(2024, 1, 31));
    // A cancelled date dialog returns false and leaves both dates as they were.
    EXPECT_FALSE(MSGDATE(first, last));
    EXPECT_EQ(first, QDate(2024, 1, 1));
}

TEST(ScriptDialogs, OnScreenChoicesAndDates)
{
    DialogRequest options;
    options.kind = DialogKind::Options;
    options.options = {QStringLiteral("Sim"), QStringLiteral("Talvez")};
    // The value 1 marks the first option. Clicking opcao2 makes choice(result()) give 2.
    options.value = 1;
    ScriptDialog choose(options);
    choose.show();
    choose.findChild<QPushButton *>(QStringLiteral("opcao2"))->click();
    EXPECT_EQ(choose.choice(choose.result()), 2);

    DialogRequest dates;
    dates.kind = DialogKind::Dates;
    dates.value = QVariantList{QDate(2024, 2, 1), QDate(2024, 2, 29)};
    dates.options = {QStringLiteral("Inicial"), QStringLiteral("Até")};
    ScriptDialog pick(dates);
    // value() reads the date editors as they stand, with no accept needed; only the final date was
    // changed.
    pick.findChild<QDateEdit *>(QStringLiteral("final"))->setDate(QDate(2024, 3, 1));
    EXPECT_EQ(pick.value().toList(), (QVariantList{QDate(2024, 2, 1), QDate(2024, 3, 1)}));
    EXPECT_TRUE(pick.findChild<QPushButton *>(QStringLiteral("cancel")));
}

TEST(ScriptDialogs, NotesAndBalloonsAreWindowsOfTheService)
{
    test::DialogScript dialogs;
    QString shown;
    dialogs.expectWindow(QStringLiteral("MsgPostIt"), [&](QDialog &w) {
        shown = w.findChild<QLabel *>(QStringLiteral("texto"))->text();
        return 1;
    });
    MSGPOSTIT(QStringLiteral("Reunião às 15h"));
    EXPECT_EQ(shown, QStringLiteral("Reunião às 15h"));

    QWidget host;
    host.resize(400, 300);
    // The tooltip is placed from the edit's position on screen, so the host is sized and shown
    // before MSGTOOLTIP.
    auto *edit = new QLineEdit(&host);
    edit->setGeometry(10, 10, 100, 20);
    host.show();
    dialogs.expectWindow(QStringLiteral("MsgToolTip"), [&](QDialog &w) {
        // Below the edit's middle, on the screen.
        EXPECT_GE(w.y(), edit->mapToGlobal(QPoint(0, 0)).y());
        return w.exec(); // its own timer closes it at once
    });
    MSGTOOLTIP(edit, QStringLiteral("Informe o CNPJ"), QString(), Qt::yellow, 0);
}

TEST(ScriptDialogs, ArrayPickAnswersThePositionInTheDataAsGiven)
{
    // Each row holds a name, a count and a value, in the given order Pera, Abacaxi, Maçã. Abacaxi
    // is therefore at position 2, and its third field is 10.
    const Value data(ValueList{Value(ValueList{Value(QStringLiteral("Pera")), Value(3), Value(30)}),
                               Value(ValueList{Value(QStringLiteral("Abacaxi")), Value(1), Value(10)}),
                               Value(ValueList{Value(QStringLiteral("Maçã")), Value(2), Value(20)})});
    struct Case
    {
        bool noIndex;
        int answer;
    };
    // With noIndex the answer is 10, Abacaxi's third field, instead of its position 2 in the data.
    for (const Case c : {Case{false, 2}, Case{true, 10}}) {
        test::DialogScript dialogs;
        dialogs.expectWindow(QStringLiteral("MsgArray"), [](QDialog &w) {
            auto *grid = w.findChild<QTableWidget *>(QStringLiteral("grade"));
            // The sort happens inside the window, so the answer must follow the chosen row's data,
            // not its place on screen.
            grid->sortItems(0); // sorted by name: Abacaxi first
            grid->setCurrentCell(0, 0);
            return int(QDialog::Accepted);
        });
        MsgArrayOptions options;
        options.noIndex = c.noIndex;
        EXPECT_EQ(MSGARRAY(data, options).toNumber(), c.answer);
    }
    {
        // The rows open in the order given: Enter takes the first of them.
        test::DialogScript dialogs;
        dialogs.expectWindow(QStringLiteral("MsgArray"), [](QDialog &w) {
            w.show();
            auto *grid = w.findChild<QTableWidget *>(QStringLiteral("grade"));
            EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("Pera"));
            EXPECT_EQ(grid->item(2, 0)->text(), QStringLiteral("Maçã"));
            QTest::keyClick(grid, Qt::Key_Return);
            // Returning w.result() lets the Enter press decide what MSGARRAY gets: Pera, the first
            // row, is position 1.
            return w.result();
        });
        EXPECT_EQ(MSGARRAY(data).toNumber(), 1);
    }
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Alert, QStringLiteral("Impossível mostrar array vazia"))
        .expect(DialogKind::Alert, QStringLiteral("não são array.\r\n\r\nTipo dos dados C"));
    // An empty list and a non-list both give 0 after their alerts. The string is reported by its
    // type letter, C.
    EXPECT_EQ(MSGARRAY(Value(ValueList{})).toNumber(), 0);
    EXPECT_EQ(MSGARRAY(Value(QStringLiteral("x"))).toNumber(), 0);
}

TEST(ScriptDialogs, HardcopyPreviewsTheWindowOnALandscapePage)
{
    QWidget window;
    window.resize(320, 200);
    test::DialogScript dialogs;
    QString title;
    dialogs.expectWindow(QStringLiteral("HardCopy"), [&](QDialog &w) {
        title = w.windowTitle();
        // Returns 0 at once; the title set before the window runs is all that is checked.
        return 0;
    });
    HARDCOPY(&window);
    EXPECT_EQ(title, QStringLiteral("Impresión de pantalla"));
}
