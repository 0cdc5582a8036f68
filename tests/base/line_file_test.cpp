/*
 * Exercises TFileEdit, a line reader and editor whose public fields show the current line (cLine),
 * its number (nLine), the count of line ends (nTLines), the line ending in use (charEOL) and
 * whether the line was cut (lLineCut). Tests walk forward with Skip, back with Rewind and jump
 * with GoTo and GoTop. They edit with Add, RepLine, InsLine and DelLine, then read the file's
 * bytes after the object goes out of scope or after End().
 */
#include "base/line_file.h"
#include "dialog_script.h"
#include "temp_install.h"

#include <gtest/gtest.h>

namespace tivra::test {
namespace {

// Writes the bytes as f.txt in the folder and returns its full path; a second call in the same
// folder overwrites the file.
QString file(TempInstall &dir, const QByteArray &bytes)
{
    dir.write(QStringLiteral("f.txt"), bytes);
    return dir.file(QStringLiteral("f.txt"));
}

// Every line a reader walking the file sees, and what the file says of itself.
struct Walk
{
    QStringList lines;
    qint64 nTLines;
    QByteArray eol;
};

// Collects cLine for each line until lEoF(). A failing Skip() ends the walk early, and the EXPECT
// afterwards then flags a reader that stopped before the end.
Walk walk(const QString &path)
{
    TFileEdit f(path);
    // nTLines and charEOL are taken right after opening, before any Skip().
    Walk w{{}, f.nTLines, f.charEOL};
    while (!f.lEoF()) {
        w.lines << f.cLine;
        if (!f.Skip())
            break;
    }
    EXPECT_TRUE(f.lEoF());
    return w;
}

TEST(LineFileTest, ReadsEveryLineOfEveryEnding)
{
    struct Case
    {
        QByteArray bytes;
        QStringList lines;
        qint64 lineEnds;
        QByteArray eol;
    };
    // lineEnds counts line ends, not lines, so "a\r\nb" has two lines but 1 line end. Once a CR LF
    // is seen, a bare LF stays inside a line as plain text, and a file with no ending at all
    // reports CR LF.
    const Case cases[] = {
        {"a\r\nb", {"a", "b"}, 1, "\r\n"},          // the last line has no line end
        {"a\r\nb\r\n", {"a", "b"}, 2, "\r\n"},
        {"x\ny\nz", {"x", "y", "z"}, 2, "\n"},
        {"um\r\ndois\nainda dois", {"um", "dois\nainda dois"}, 1, "\r\n"},
        {"", {}, 0, "\r\n"},
        {"s\xe3o", {QStringLiteral("são")}, 0, "\r\n"},
    };
    for (const Case &c : cases) {
        TempInstall dir;
        const Walk w = walk(file(dir, c.bytes));
        EXPECT_EQ(w.lines, c.lines) << c.bytes.toStdString();
        EXPECT_EQ(w.nTLines, c.lineEnds) << c.bytes.toStdString();
        EXPECT_EQ(w.eol, c.eol) << c.bytes.toStdString();
    }
}

TEST(LineFileTest, ALongLineIsCutVisiblyAndTheNextLineStillFollows)
{
    TempInstall dir;
    // The first line has 1500 characters, so cLine holds its first 1024 and lLineCut is set;
    // Skip() still lands on the next line.
    TFileEdit f(file(dir, QByteArray(1500, 'x') + "\r\nfim"));
    EXPECT_EQ(f.cLine.size(), 1024);
    EXPECT_TRUE(f.lLineCut);
    ASSERT_TRUE(f.Skip());
    EXPECT_EQ(f.cLine, QStringLiteral("fim"));
    EXPECT_FALSE(f.lLineCut);
    f.GoTop();
    // With nMaxLineLength set to 0, ReadLine returns all 1500 characters.
    f.nMaxLineLength = 0;
    EXPECT_EQ(f.ReadLine().size(), 1500);
}

TEST(LineFileTest, RewindCrossesBlockEdges)
{
    TempInstall dir;
    QByteArray bytes;
    QStringList lines;
    for (int i = 0; i < 40; ++i) {
        lines << QString(i * 7 % 300 + 1, QChar(u'a' + i % 26));
        bytes += lines.last().toLatin1() + "\r\n";
    }
    TFileEdit f(file(dir, bytes));
    f.nBufferLen = 64; // lines longer than a block
    f.GoTo(40);
    ASSERT_EQ(f.nLine, 40);
    for (int i = 39; i >= 0; --i) {
        EXPECT_EQ(f.cLine, lines.at(i)) << i;
        EXPECT_EQ(f.Rewind(), i > 0) << i;
    }
    EXPECT_EQ(f.nLine, 1);
}

TEST(LineFileTest, WritesLinesWithoutAFinalLineEnd)
{
    TempInstall dir;
    {
        TFileEdit f(dir.file(QStringLiteral("novo.txt")));
        for (const char *text : {"x", "y", "z"})
            f.Add(QString::fromLatin1(text));
        // RecCount already counts the three added lines while the file is still open.
        EXPECT_EQ(f.RecCount(), 3);
    }
    EXPECT_EQ(dir.read(QStringLiteral("novo.txt")), QByteArray("x\r\ny\r\nz"));
}

TEST(LineFileTest, EditingLinesKeepsTheRest)
{
    TempInstall dir;
    const QString path = file(dir, "a\r\nb\r\nc");
    {
        TFileEdit f(path);
        f.GoTo(2);
        f.RepLine(QStringLiteral("beta"));
        f.InsLine(QStringLiteral("novo"));
        EXPECT_EQ(f.cLine, QStringLiteral("novo"));
        f.GoTop();
        f.DelLine();
    }
    EXPECT_EQ(dir.read(QStringLiteral("f.txt")), QByteArray("novo\r\nbeta\r\nc"));
    // The temporary file of an edit stays in the file's folder, even under a dotted folder.
    TempInstall other;
    other.write(QStringLiteral("v1.2/lista.txt"), "a\r\nb");
    TFileEdit f(other.file(QStringLiteral("v1.2/lista.txt")));
    f.DelLine();
    f.End();
    EXPECT_EQ(other.read(QStringLiteral("v1.2/lista.txt")), QByteArray("b"));
    // Listing only the files in the root shows that no temporary file ended up beside the dotted
    // folder.
    EXPECT_EQ(QDir(other.path()).entryList(QDir::Files), QStringList());
}

TEST(LineFileTest, AFileThatCannotBeOpenedSaysSoOnceAndHasNoLines)
{
    TempInstall dir;
    // DialogScript is set to expect a Stop dialog whose text starts with the open error message.
    DialogScript dialogs;
    dialogs.expect(DialogKind::Stop, QStringLiteral("ERRO AO ABRIR ARQUIVO: "));
    TFileEdit f(dir.file(QStringLiteral("falta/nada.txt")));
    EXPECT_TRUE(f.lEoF());
    EXPECT_EQ(f.RecCount(), 0);
}

} // namespace
} // namespace tivra::test
