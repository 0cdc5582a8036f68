/*
 * Exercises TFile, whose record number is a byte offset. It covers searching for text forward and
 * backward, counting line separators, and inserting, overwriting and deleting bytes while nLen
 * tracks the length.
 */
#include "base/byte_file.h"
#include "temp_install.h"

#include <gtest/gtest.h>

namespace tivra::test {
namespace {

TEST(ByteFileTest, SeekFindsTextAcrossBlockEdgesBothWays)
{
    TempInstall dir;
    QByteArray bytes(10000, '.');
    // These offsets sit around block boundaries so a match can straddle two blocks; 0 and 9994 are
    // the first and last places a six-byte match fits.
    const qint64 spots[] = {0, 2046, 4095, 6000, 9994};
    for (qint64 at : spots)
        bytes.replace(at, 6, "Marca!");
    dir.write(QStringLiteral("b.bin"), bytes);
    TFile f(dir.file(QStringLiteral("b.bin")));

    QList<qint64> forward, backward;
    // Skip(1) moves past the current match; without it Seek would find the same offset again.
    for (f.GoTop(); f.Seek("Marca!"); f.Skip(1))
        forward << f.nRecNo();
    EXPECT_EQ(forward, QList<qint64>(std::begin(spots), std::end(spots)));
    // There is no Skip here, so the loop relies on a backward Seek moving off the current match by
    // itself.
    for (f.GoBottom(); f.Seek("Marca!", TFile::Backward);)
        backward.prepend(f.nRecNo());
    EXPECT_EQ(backward, forward);

    f.GoTo(5000);
    // A failed Seek leaves the position where it was.
    EXPECT_FALSE(f.Seek("ausente", TFile::Backward));
    EXPECT_EQ(f.nRecNo(), 5000);
    // With Upper, MARCA! matches the mixed-case Marca! stored at 6000.
    EXPECT_TRUE(f.Seek("MARCA!", TFile::Forward, TFile::Upper));
    EXPECT_EQ(f.nRecNo(), 6000);
}

TEST(ByteFileTest, CountsSeparatorsSplitBetweenBlocks)
{
    TempInstall dir;
    QByteArray bytes(4096, 'x');
    bytes[2047] = '\r';
    bytes[2048] = '\n';
    bytes[10] = '\r';
    bytes[11] = '\n';
    dir.write(QStringLiteral("c.txt"), bytes);
    TFile f(dir.file(QStringLiteral("c.txt")));
    f.GoTo(99);
    // There are two CR LF pairs, one split across 2047 and 2048; Count covers the whole file
    // rather than starting at 99, and it leaves the position unchanged.
    EXPECT_EQ(f.Count(), 2);
    EXPECT_EQ(f.nRecNo(), 99);
}

TEST(ByteFileTest, BytesAndWordsInsertAndDelete)
{
    TempInstall dir;
    TFile f(dir.file(QStringLiteral("w.bin")));
    // The word takes two bytes, so the file holds -8 followed by abc.
    f.AppWord(-8);
    f.AppStr("abc");
    f.GoTop();
    EXPECT_EQ(f.nGetWord(), -8);
    EXPECT_EQ(f.nGetByte(), 'a');
    // After reading the word and a, the position is 3; two bytes are opened there and filled with
    // --, giving 2 + 5 = 7 bytes.
    ASSERT_TRUE(f.InsBytes(2));
    f.PutStr("--");
    EXPECT_EQ(f.nLen, 7);
    f.GoTo(0);
    // Deleting two bytes at offset 0 removes the word; the position then reads 2.
    ASSERT_TRUE(f.DelBytes(2));
    EXPECT_EQ(f.nLen, 5);
    EXPECT_EQ(f.nRecNo(), 2);
    f.GoTop();
    EXPECT_EQ(f.cGetStr(10), QByteArray("a--bc"));
    // Reading past the end returns -1.
    EXPECT_EQ(f.nGetByte(), -1);
}

} // namespace
} // namespace tivra::test
