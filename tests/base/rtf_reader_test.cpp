/*
 * Checks readRtf, which parses RTF bytes into a QTextDocument. A fixture notice must come back
 * with its paragraphs, alignments, indent, fonts, sizes, colours and styles. Small snippets cover
 * escapes, Unicode fallbacks, skipped destinations, tables and input cut short. Nested groups must
 * restore the format around them, and input that is not RTF must be refused with a fixed message
 * and an emptied document.
 */
#include "base/rtf_reader.h"
#include "qt_print.h"

#include <QFile>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace tivra;

namespace {

// A failed parse fails the current test and prints the reader's message, but the document is still
// returned so later checks can run.
QTextDocument *read(const QByteArray &rtf, QTextDocument &doc)
{
    QString error;
    EXPECT_TRUE(readRtf(rtf, &doc, &error)) << error.toStdString();
    return &doc;
}

// The character format at the first occurrence of `text`.
QTextCharFormat formatAt(const QTextDocument &doc, const QString &text)
{
    const QTextCursor found = doc.find(text);
    EXPECT_FALSE(found.isNull()) << text.toStdString();
    QTextCursor c(found);
    // A cursor reports the format of the character before it, so stepping one past the start of
    // the match reads the first matched character.
    c.setPosition(found.selectionStart() + 1);
    return c.charFormat();
}

} // namespace

TEST(RtfReader, ReadsANoticeWithFontsColoursAndParagraphs)
{
    QFile file(QStringLiteral(TIVRA_FIXTURES "/rtf/edital.rtf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QTextDocument doc;
    read(file.readAll(), doc);

    // Four blocks in all: the third keeps its line break as U+2028 and its tab inside one
    // paragraph rather than opening new blocks.
    ASSERT_EQ(doc.blockCount(), 4);
    const QStringList expected = {
        QStringLiteral("EDITAL DA PAUTA 0000000042"),
        QStringLiteral("Preços válidos até 15/06, pagamento em 28 dias."),
        QStringLiteral("Assinado\u2028Comissão de compras\t€100,00"),
        QStringLiteral("“Lote mínimo”"),
    };
    const Qt::Alignment alignments[] = {Qt::AlignHCenter, Qt::AlignLeft, Qt::AlignRight,
                                        Qt::AlignJustify};
    QTextBlock block = doc.begin();
    for (int i = 0; i < 4; ++i, block = block.next()) {
        EXPECT_EQ(block.text(), expected[i]) << i;
        // Only the horizontal bits are compared, since a block format may also carry vertical
        // alignment.
        EXPECT_EQ(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, alignments[i]) << i;
    }
    // The second paragraph's left margin above 40 shows that the RTF indent was applied.
    EXPECT_GT(doc.begin().next().blockFormat().leftMargin(), 40);

    const QTextCharFormat title = formatAt(doc, QStringLiteral("EDITAL"));
    EXPECT_EQ(title.fontWeight(), QFont::Bold);
    EXPECT_EQ(title.fontPointSize(), 14);
    EXPECT_EQ(title.fontFamilies().toStringList(), QStringList(QStringLiteral("Arial")));

    const QTextCharFormat body = formatAt(doc, QStringLiteral("Preços"));
    EXPECT_EQ(body.fontWeight(), QFont::Normal);
    EXPECT_EQ(body.fontPointSize(), 10);
    EXPECT_EQ(body.fontFamilies().toStringList(), QStringList(QStringLiteral("Times New Roman")));
    // Text with no colour set carries no foreground property at all, which keeps it apart from
    // text given an explicit colour.
    EXPECT_FALSE(body.hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_EQ(formatAt(doc, QStringLiteral("15/06")).foreground().color(), QColor(255, 0, 0));
    // The red ends with its run, so the text right after it has no colour again.
    EXPECT_FALSE(formatAt(doc, QStringLiteral(", pag")).hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_TRUE(formatAt(doc, QStringLiteral("28 dias")).fontItalic());
    EXPECT_TRUE(formatAt(doc, QStringLiteral("Assinado")).fontUnderline());
    EXPECT_FALSE(formatAt(doc, QStringLiteral("Comiss")).fontUnderline());
    EXPECT_EQ(formatAt(doc, QStringLiteral("Comiss")).foreground().color(), QColor(0, 0, 128));
    EXPECT_EQ(formatAt(doc, QStringLiteral("Lote")).fontFamilies().toStringList(),
              QStringList(QStringLiteral("Courier New")));
}

TEST(RtfReader, EscapesGroupsAndSkippedDestinations)
{
    struct Case
    {
        const char *why;
        QByteArray rtf;
        QString text;
    };
    const Case cases[] = {
        {"code page bytes", R"({\rtf1 a\'e7\'e3o \'80})", QStringLiteral("ação €")},
        {"unicode with its one-character fallback", R"({\rtf1 x\u233\'e9y\u231?z})",
         QStringLiteral("xéyçz")},
        {"unicode with a two-character fallback", R"({\rtf1\uc2 \u8364EUR!})", QStringLiteral("€R!")},
        {"fallback count is per group", R"({\rtf1 {\uc0 \u233}\u231?})", QStringLiteral("éç")},
        {"surrogate pair", R"({\rtf1 \u-10179?\u-8704?})", QStringLiteral("\U0001F600")},
        {"negative unicode", R"({\rtf1 \u-4064?})", QString(QChar(0xF020))},
        {"escaped braces and backslash", R"({\rtf1 \{a\}\\b})", QStringLiteral("{a}\\b")},
        {"ignorable destination", R"({\rtf1 a{\*\unknownthing hidden {nested}}b})", QStringLiteral("ab")},
        {"info and stylesheet", R"({\rtf1{\stylesheet{\s0 Normal;}}{\info{\title T}}a})", QStringLiteral("a")},
        {"field shows its result", R"({\rtf1{\field{\*\fldinst HYPERLINK "x"}{\fldrslt site}}})",
         QStringLiteral("site")},
        {"binary data skipped", QByteArray("{\\rtf1 a\\bin3 {}\\b}"), QStringLiteral("ab")},
        {"unknown words ignored", R"({\rtf1\viewkind4\nowidctlpar\lang1046 a\zzz5 b})", QStringLiteral("ab")},
        {"special characters", R"({\rtf1 a\~b\emdash c\bullet\lquote d\rquote})",
         QStringLiteral("a\u00A0b\u2014c\u2022\u2018d\u2019")},
        {"table cells and rows", R"({\rtf1\trowd\cellx1000\cellx2000 a\cell b\cell\row c})",
         QStringLiteral("a\tb\t\u2029c")},
        {"source line ends are not text", "{\\rtf1 ab\r\ncd\n}", QStringLiteral("abcd")},
        {"cut short", R"({\rtf1{\b Pauta n\'ba 7)", QStringLiteral("Pauta nº 7")},
    };
    for (const Case &c : cases) {
        QTextDocument doc;
        read(c.rtf, doc);
        // toRawText keeps the paragraph separator and the no-break space that toPlainText would
        // turn into ordinary characters.
        EXPECT_EQ(doc.toRawText(), c.text) << c.why << ": " << doc.toRawText().toStdString();
    }
}

TEST(RtfReader, GroupsRestoreTheFormatAroundThem)
{
    QTextDocument doc;
    // RTF sizes are in half-points, so \fs20 is 10 points; each brace group restores the format in
    // force when it opened, and \plain resets only inside its own group.
    read(R"({\rtf1\fs20 a{\b\i\fs40 b{\plain c}d}e\par\par f})", doc);
    // The two \par give an empty paragraph between e and f.
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("abcde\n\nf"));
    const QTextCharFormat a = formatAt(doc, QStringLiteral("a"));
    const QTextCharFormat b = formatAt(doc, QStringLiteral("b"));
    const QTextCharFormat c = formatAt(doc, QStringLiteral("c"));
    const QTextCharFormat d = formatAt(doc, QStringLiteral("d"));
    const QTextCharFormat e = formatAt(doc, QStringLiteral("e"));
    // Traced: a is outside every group at 10; b is bold, italic and 20; c after \plain is back to
    // 12 with no italic; d after c's group closes is bold again; e after the outer group is normal
    // at 10.
    EXPECT_EQ(a.fontPointSize(), 10);
    EXPECT_TRUE(b.fontItalic());
    EXPECT_EQ(b.fontPointSize(), 20);
    EXPECT_FALSE(c.fontItalic());
    EXPECT_EQ(c.fontPointSize(), 12);
    EXPECT_EQ(d.fontWeight(), QFont::Bold);
    EXPECT_EQ(e.fontWeight(), QFont::Normal);
    EXPECT_EQ(e.fontPointSize(), 10);
}

TEST(RtfReader, RefusesWhatIsNotRtf)
{
    // Empty input, plain text and a group that does not open with \rtf are all refused.
    for (const QByteArray &bad : {QByteArray(), QByteArray("texto simples"), QByteArray("{\\pict}")}) {
        QTextDocument doc;
        // Prior content shows that a refused read empties the document rather than leaving it as
        // it was.
        doc.setPlainText(QStringLiteral("anterior"));
        QString error;
        EXPECT_FALSE(readRtf(bad, &doc, &error));
        EXPECT_EQ(error, QStringLiteral("O arquivo não está no formato RTF."));
        EXPECT_TRUE(doc.isEmpty());
    }
}
