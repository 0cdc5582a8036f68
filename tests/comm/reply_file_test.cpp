#include "comm/reply_records.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tivra {
namespace {

// The bytes of a literal, NULs included.
template <qsizetype N>
QByteArray bytes(const char (&text)[N])
{
    return QByteArray(text, N - 1);
}

// Reads every record of `content`, keeping each list of fields the reader returned.
QList<QStringList> readAll(const QByteArray &content, int *total = nullptr)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("reply.dat"));
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(content);
    out.close();
    ReplyFile file(path);
    EXPECT_TRUE(file.open());
    if (total)
        *total = file.total();
    QList<QStringList> records;
    QStringList fields;
    while (file.next(fields))
        records.append(fields);
    return records;
}

// Fields split at every NUL, empty ones kept; records at RS, empty ones skipped; a record longer
// or shorter than the one before, the code page's own letters, and a last record with no RS.
TEST(ReplyFile, SplitsRecordsAndFieldsAsTheCentralWritesThem)
{
    struct Case
    {
        const char *name;
        QByteArray content;
        QList<QStringList> records;
    };
    const Case cases[] = {
        {"fields, empty ones kept", bytes("1\0abc\0\0x\x06"), {{"1", "abc", "", "x"}}},
        {"a NUL at the end", bytes("2\0\x06"), {{"2", ""}}},
        {"a shorter record after a longer", bytes("1\0long text\0z\x06" "22\0s\x06" "3\x06"),
         {{"1", "long text", "z"}, {"22", "s"}, {"3"}}},
        {"empty records skipped", bytes("\x06\x06" "a\x06\x06"), {{"a"}}},
        {"no RS after the last", bytes("a\x06" "b\0c"), {{"a"}, {"b", "c"}}},
        {"the code page's letters", bytes("\x80\0\xE7\xE3o\0\x9F\x06"),
         {{QStringLiteral("€"), QStringLiteral("ção"), QStringLiteral("Ÿ")}}},
    };
    for (const Case &c : cases) {
        int total = 0;
        const QList<QStringList> records = readAll(c.content, &total);
        EXPECT_EQ(records, c.records) << c.name;
        EXPECT_EQ(total, c.records.size()) << c.name;
        // An empty field is an empty text, which is stored as such, never a missing one.
        for (const QStringList &fields : records)
            for (const QString &field : fields)
                EXPECT_FALSE(field.isNull()) << c.name;
    }
}

// A field kept from one record keeps its text after the next is read into the same strings.
TEST(ReplyFile, AFieldKeptFromARecordIsNotOverwrittenByTheNext)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("reply.dat"));
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(bytes("first\0one\x06" "second\0two\x06"));
    out.close();
    ReplyFile file(path);
    ASSERT_TRUE(file.open());
    QStringList fields;
    ASSERT_TRUE(file.next(fields));
    const QString kept = fields.at(1);
    ASSERT_TRUE(file.next(fields));
    EXPECT_EQ(kept, QStringLiteral("one"));
    EXPECT_EQ(fields, QStringList({"second", "two"}));
}

// Records cut by the reader's block of a megabyte come out whole.
TEST(ReplyFile, ARecordAcrossTheReadersBlockComesOutWhole)
{
    const QByteArray head = bytes("h\0") + QByteArray((1 << 20) - 5, 'x');
    const QByteArray content = head + bytes("\0tail\x06" "next\x06");
    const QList<QStringList> records = readAll(content);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records.at(0).size(), 3);
    EXPECT_EQ(records.at(0).at(1).size(), (1 << 20) - 5);
    EXPECT_EQ(records.at(0).at(2), QStringLiteral("tail"));
    EXPECT_EQ(records.at(1), QStringList({"next"}));
}

} // namespace
} // namespace tivra
