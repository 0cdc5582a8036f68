#include "ui/controls/t_scintilla.h"

#include "dialog_script.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace tivra;

namespace {

class ScintillaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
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
    EXPECT_FALSE(editor.FindText(QStringLiteral("produto"), false));
}

TEST_F(ScintillaTest, ReplaceAllTellsHowManyEvenNone)
{
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Info, QStringLiteral("Foram feitas 0 substituições."));
    dialogs.expect(DialogKind::Info, QStringLiteral("Foram feitas 2 substituições."));
    EXPECT_EQ(editor.ReplaceAll(QStringLiteral("Cliente"), QStringLiteral("X")), 0);
    EXPECT_EQ(editor.ReplaceAll(QStringLiteral("produto"), QStringLiteral("Item")), 2);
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
    EXPECT_EQ(editor.nEdenta, 4);

    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Input, QStringLiteral("Localizar"), 1, QStringLiteral("if"));
    editor.setCursorPosition(0, 0);
    QTest::keyClick(&editor, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(editor.selectedText(), QStringLiteral("IF"));
}

} // namespace
