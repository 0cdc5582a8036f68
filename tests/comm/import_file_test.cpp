// The line reader of the imports: lines of any length and either line end, wherever the file's
// blocks of reading cut them.
#include "comm/import_file.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tivra {
namespace {

QList<QByteArray> readAll(const QString &path, int &counted)
{
    ImportFile file(path);
    EXPECT_TRUE(file.open());
    counted = file.lineCount();
    QList<QByteArray> lines;
    QByteArrayView line;
    while (file.next(line)) {
        lines << line.toByteArray();
        EXPECT_EQ(file.lineNumber(), lines.size());
    }
    return lines;
}

TEST(ImportFile, GivesEveryLineWithoutItsEnd)
{
    // Lines of every length up to past a block of reading, CR LF and LF alone mixed, so that
    // line ends (a CR LF among them) fall on the edges of the blocks.
    QList<QByteArray> many;
    for (int i = 0; i < 3000; ++i)
        many << QByteArray(i * 7 % 1301, char('a' + i % 26));
    many << QByteArray(600000, 'z') << QByteArray() << QByteArray("01\xd4\x80 end");
    QByteArray manyBytes;
    for (qsizetype i = 0; i < many.size(); ++i)
        manyBytes += many.at(i) + (i % 3 ? "\r\n" : "\n");

    struct Case
    {
        const char *why;
        QByteArray bytes;
        QList<QByteArray> lines;
    };
    const Case cases[] = {
        {"empty", "", {}},
        {"one empty line", "\n", {""}},
        {"no end on the last line", "01a\r\n02b", {"01a", "02b"}},
        {"blank lines kept", "01\r\n\r\n\n03\n", {"01", "", "", "03"}},
        {"carriage returns before the end dropped", "01\r\r\n02\r", {"01", "02"}},
        {"lines across blocks", manyBytes, many},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        const QString path = dir.filePath(QStringLiteral("LISTA.LST"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.bytes);
        out.close();
        int counted = -1;
        const QList<QByteArray> lines = readAll(path, counted);
        EXPECT_EQ(counted, c.lines.size()) << c.why;
        ASSERT_EQ(lines.size(), c.lines.size()) << c.why;
        for (qsizetype i = 0; i < lines.size(); ++i)
            ASSERT_EQ(lines.at(i), c.lines.at(i)) << c.why << ", line " << i + 1;
    }
}

} // namespace
} // namespace tivra
