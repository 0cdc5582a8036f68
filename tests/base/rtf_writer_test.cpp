/*
 * Writes a small formatted document with writeRtf and reads it back with readRtf. The text with
 * braces, backslashes, accented letters and a euro sign must survive, as must the run boundaries,
 * bold, colour, size, italic, underline and centring.
 */
#include "base/rtf_reader.h"
#include "base/rtf_writer.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace tivra {
namespace {

// What the help pages keep: written and read back, the text and its looks come back the same.
TEST(RtfWriter, ReadsBackWhatItWrote)
{
    QTextDocument written;
    QTextCursor cursor(&written);
    QTextCharFormat plain;
    plain.setFontFamilies({QStringLiteral("Arial")});
    plain.setFontPointSize(10);
    // Braces and backslashes are RTF control characters and the accented letters lie outside
    // ASCII, so the writer must escape all of them or the reader would mistake them for markup or
    // lose them.
    cursor.insertText(QStringLiteral("Ajuda da janela: preço, ação {chaves} e \\barra\\"), plain);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    bold.setForeground(QColor(200, 0, 0));
    cursor.insertText(QStringLiteral(" IMPORTANTE"), bold);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // The new block takes the centred format, which checks that paragraph alignment is written as
    // well as character formats.
    cursor.insertBlock(centred);
    QTextCharFormat big = plain;
    big.setFontPointSize(18);
    big.setFontItalic(true);
    big.setFontUnderline(true);
    cursor.insertText(QStringLiteral("Título €"), big);

    QTextDocument read;
    QString error;
    ASSERT_TRUE(readRtf(writeRtf(written), &read, &error)) << error.toStdString();
    ASSERT_EQ(read.blockCount(), 2);
    EXPECT_EQ(read.toPlainText(), written.toPlainText());
    const QTextBlock first = read.begin();
    const QTextBlock second = first.next();
    EXPECT_EQ(second.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QList<QTextFragment> fragments;
    for (auto it = first.begin(); !it.atEnd(); ++it)
        fragments << it.fragment();
    // Exactly two fragments means the plain and bold runs stay apart and neither one was split
    // further.
    ASSERT_EQ(fragments.size(), 2);
    EXPECT_EQ(fragments.at(1).charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(fragments.at(1).charFormat().foreground().color(), QColor(200, 0, 0));
    // The whole second block was written in one format, so its first fragment stands for the
    // title.
    const QTextCharFormat title = second.begin().fragment().charFormat();
    EXPECT_EQ(title.fontPointSize(), 18);
    EXPECT_TRUE(title.fontItalic());
    EXPECT_TRUE(title.fontUnderline());
}

} // namespace
} // namespace tivra
