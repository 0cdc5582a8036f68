/*
 * Checks the TScintilla script editor. The tests cover case-insensitive find from the caret in
 * both directions, replace-all with its count message, Enter inserting CRLF without indenting,
 * Ctrl+F asking for the text, the colours the lexer gives script words, the fixed-font reset of
 * the caret's style, and the replace window typed into keystroke by keystroke. The fixtures show
 * the editor with a two-line query. Message boxes, the input box and the replace window are
 * answered by a DialogScript queued before each call that opens them.
 */
#include "ui/controls/t_scintilla.h"

#include "dialog_script.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tivra;

namespace {

class ScintillaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Lines end in CRLF, and positions are given as line and index.
        editor.SetText(QStringLiteral("SELECT * FROM Produto\r\nWHERE produto = 1"));
        editor.show();
    }
    TScintilla editor;
};

TEST_F(ScintillaTest, FindStartsOneCharacterAfterTheCaretAndIgnoresCase)
{
    editor.setCursorPosition(0, 14); // on "Produto"
    ASSERT_TRUE(editor.FindText(QStringLiteral("PRODUTO")));
    int line = -1, index = -1;
    editor.getCursorPosition(&line, &index);
    EXPECT_EQ(editor.selectedText(), QStringLiteral("produto"));
    EXPECT_EQ(line, 1);
    // Backward from the selection walks to the earlier match.
    ASSERT_TRUE(editor.FindText(QStringLiteral("produto"), false));
    EXPECT_EQ(editor.selectedText(), QStringLiteral("Produto"));
    // A second backward search finds nothing earlier and does not wrap round.
    EXPECT_FALSE(editor.FindText(QStringLiteral("produto"), false));
}

TEST_F(ScintillaTest, ReplaceAllTellsHowManyEvenNone)
{
    test::DialogScript dialogs;
    // Messages are expected in the order the calls make them: no match first, then two.
    dialogs.expect(DialogKind::Info, QStringLiteral("Foram feitas 0 substituições."));
    dialogs.expect(DialogKind::Info, QStringLiteral("Foram feitas 2 substituições."));
    EXPECT_EQ(editor.ReplaceAll(QStringLiteral("Cliente"), QStringLiteral("X")), 0);
    EXPECT_EQ(editor.ReplaceAll(QStringLiteral("produto"), QStringLiteral("Item")), 2);
    // Matching ignores case, so both "Produto" and "produto" became "Item".
    EXPECT_EQ(editor.GetText(), QStringLiteral("SELECT * FROM Item\r\nWHERE Item = 1"));
}

TEST_F(ScintillaTest, EnterInsertsCrLfWithoutIndentingAndCtrlFAsksForTheText)
{
    editor.SetText(QStringLiteral("    IF x"));
    editor.setCursorPosition(0, 8);
    editor.setFocus();
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClicks(&editor, QStringLiteral("y"));
    EXPECT_EQ(editor.GetText(), QStringLiteral("    IF x\r\ny"));
    // The four leading spaces of the previous line are still recorded in nEdenta, though the new
    // line got none.
    EXPECT_EQ(editor.nEdenta, 4);

    test::DialogScript dialogs;
    // The input box is answered 1 with "if". Searching from the start finds the uppercase "IF".
    dialogs.expect(DialogKind::Input, QStringLiteral("Localizar"), 1, QStringLiteral("if"));
    editor.setCursorPosition(0, 0);
    QTest::keyClick(&editor, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(editor.selectedText(), QStringLiteral("IF"));
}

} // namespace

namespace {

TEST(ScintillaStyles, ScriptWordsTakeTheirSetsColours)
{
    TScintilla editor;
    editor.SetText(QStringLiteral("FUNCTION Main()\r\n  LOCAL n := 10\r\n  WHILE n > 0 .and. lOk\r\n"
                                  "  DEFINE FORM oForm // note\r\n  ? 'texto' && other\r\nRETURN nil"));
    // Styles the whole text now, from 0 to -1, so styleAt can be read without painting.
    editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0ul, -1l);
    struct Case
    {
        const char *word;
        int style;
        QColor colour;
    };
    const QString text = editor.GetText();
    for (const Case &c : {Case{"FUNCTION", 7, QColor(0, 100, 150)}, Case{"LOCAL", 8, QColor(0, 0, 100)},
                          Case{"WHILE", 8, QColor(0, 0, 100)}, Case{"DEFINE", 10, QColor(150, 50, 150)},
                          Case{"FORM", 10, QColor(150, 50, 150)}, Case{"10", 11, QColor(255, 0, 0)},
                          Case{"'texto'", 12, QColor(0, 129, 139)}, Case{"&& other", 2, QColor(192, 192, 192)},
                          Case{"// note", 4, QColor(192, 192, 192)}, Case{"Main", 15, QColor(60, 110, 60)}}) {
        // Each word is looked up at its first occurrence in the text.
        const int at = int(text.indexOf(QString::fromUtf8(c.word)));
        ASSERT_GE(at, 0) << c.word;
        EXPECT_EQ(editor.styleAt(at), c.style) << c.word;
        EXPECT_EQ(editor.styleFore(editor.styleAt(at)), c.colour) << c.word;
    }
    EXPECT_TRUE(editor.styleBold(74));
}

TEST(ScintillaStyles, FixedFontGoesToTheStyleAtTheCaret)
{
    TScintilla editor;
    editor.SetText(QStringLiteral("x := 'texto'"));
    editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0ul, -1l);
    // The style under the caret is first made bold and size 20, so the reset has something to
    // undo.
    editor.StyleSetBold(12, true);
    editor.StyleSetSize(12, 20);
    editor.setCursorPosition(0, 7);
    ASSERT_EQ(editor.GetCurrentStyle(), 12);
    editor.SetFixedFont();
    EXPECT_FALSE(editor.styleBold(12));
    // SetFixedFont cleared the bold and set size 10 on that style.
    EXPECT_EQ(editor.SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZE, 12ul), 10);
}

// The replace window, typed into as a user would: the texts, the two settings, then a button.
class ReplaceWindowTest : public ScintillaTest
{
protected:
    void SetUp() override
    {
        ScintillaTest::SetUp();
        // "Produto", "produto" and "produtos" let the word and case settings pick different
        // matches.
        editor.SetText(QStringLiteral("SELECT * FROM Produto\r\nWHERE produto = 1 AND produtos > 0"));
        editor.setCursorPosition(0, 0);
    }
    // Opens the window, types into it and presses `button`; `told` is the message that follows.
    void drive(const QString &find, const QString &replacement, bool word, bool matchCase, const QString &button,
               const QString &told = {})
    {
        // Select-all makes the typed text replace whatever the window kept from its last opening.
        // Each box is toggled with Space only when its state differs from the wanted one.
        dialogs.expectWindow(QStringLiteral("TReplaceDialog"), [&](QDialog &window) {
            window.show();
            auto *findEdit = window.findChild<QLineEdit *>(QStringLiteral("find"));
            findEdit->selectAll();
            QTest::keyClicks(findEdit, find);
            QTest::keyClick(findEdit, Qt::Key_Tab);
            auto *replaceEdit = window.findChild<QLineEdit *>(QStringLiteral("replacement"));
            replaceEdit->selectAll();
            QTest::keyClicks(replaceEdit, replacement);
            for (const auto &[name, on] : {std::pair{"word", word}, std::pair{"case", matchCase}}) {
                auto *box = window.findChild<QCheckBox *>(QString::fromLatin1(name));
                if (box->isChecked() != on)
                    QTest::keyClick(box, Qt::Key_Space);
            }
            QTest::mouseClick(window.findChild<QPushButton *>(button), Qt::LeftButton);
            return 0;
        });
        // A message is expected only when the caller names one. The single replace button shows
        // none.
        if (!told.isEmpty())
            dialogs.expect(DialogKind::Info, told);
        editor.ReplaceDlg();
    }
    test::DialogScript dialogs;
};

TEST_F(ReplaceWindowTest, ReplaceAllHonoursWordAndCase)
{
    struct Case
    {
        const char *find;
        bool word, matchCase;
        int count;
        const char *result;
    };
    // With no settings, all three forms match, including the prefix of "produtos". Whole-word
    // drops "produtos"; adding case keeps only the lowercase "produto". Uppercase with case on
    // matches nothing and leaves the text as it was.
    for (const Case &c :
         {Case{"produto", false, false, 3, "SELECT * FROM X\r\nWHERE X = 1 AND Xs > 0"},
          Case{"produto", true, false, 2, "SELECT * FROM X\r\nWHERE X = 1 AND produtos > 0"},
          Case{"produto", true, true, 1, "SELECT * FROM Produto\r\nWHERE X = 1 AND produtos > 0"},
          Case{"PRODUTO", false, true, 0, "SELECT * FROM Produto\r\nWHERE produto = 1 AND produtos > 0"}}) {
        // Restores the original text and caret for each case. The dialogs member persists across
        // cases.
        SetUp();
        drive(QString::fromUtf8(c.find), QStringLiteral("X"), c.word, c.matchCase, QStringLiteral("replaceAll"),
              QStringLiteral("Foram feitas ") + QString::number(c.count) + QStringLiteral(" substituições."));
        EXPECT_EQ(editor.GetText().toStdString(), c.result) << c.find;
        // The settings stay for the next opening.
        EXPECT_EQ(editor.lFindWord, c.word);
        EXPECT_EQ(editor.lFindCase, c.matchCase);
    }
}

TEST_F(ReplaceWindowTest, ReplaceFindsFirstThenReplacesTheMatchSelected)
{
    // The first press only selects the first whole-word match, "Produto", and changes nothing.
    drive(QStringLiteral("produto"), QStringLiteral("Item"), true, false, QStringLiteral("replace"));
    EXPECT_EQ(editor.selectedText(), QStringLiteral("Produto"));
    EXPECT_EQ(editor.GetText(), QStringLiteral("SELECT * FROM Produto\r\nWHERE produto = 1 AND produtos > 0"));
    drive(QStringLiteral("produto"), QStringLiteral("Item"), true, false, QStringLiteral("replace"));
    EXPECT_EQ(editor.GetText(), QStringLiteral("SELECT * FROM Item\r\nWHERE produto = 1 AND produtos > 0"));
    // A selection that is not a match is left alone: the next match is found instead.
    editor.setSelection(0, 0, 0, 6);
    drive(QStringLiteral("produto"), QStringLiteral("Item"), true, false, QStringLiteral("replace"));
    EXPECT_EQ(editor.GetText(), QStringLiteral("SELECT * FROM Item\r\nWHERE produto = 1 AND produtos > 0"));
    EXPECT_EQ(editor.selectedText(), QStringLiteral("produto"));
    // The window opens with what was typed last.
    dialogs.expectWindow(QStringLiteral("TReplaceDialog"), [](QDialog &window) {
        EXPECT_EQ(window.findChild<QLineEdit *>(QStringLiteral("find"))->text(), QStringLiteral("produto"));
        EXPECT_EQ(window.findChild<QLineEdit *>(QStringLiteral("replacement"))->text(), QStringLiteral("Item"));
        EXPECT_TRUE(window.findChild<QCheckBox *>(QStringLiteral("word"))->isChecked());
        return 0;
    });
    editor.ReplaceDlg();
}

} // namespace
