/*
 * Checks the Windows-1252 converter. Every byte must decode to one character and encode back to
 * itself, and Portuguese letters must take one byte each. Characters outside the page encode as
 * question marks. Decoding must find a byte wherever it sits in a line, and decoding into an
 * existing string must replace its text.
 */
#include "base/cp1252.h"

#include <gtest/gtest.h>

using namespace tivra;

TEST(Cp1252, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = cp1252::toUnicode(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(cp1252::fromUnicode(text), all);
    // These five bytes decode to the code point with the same number, which keeps the round trip
    // lossless.
    for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(text.at(b).unicode(), b) << b;
    // 0x80 and 0x9F decode to characters above 0xFF, unlike their positions in Latin-1.
    EXPECT_EQ(text.at(0x80), QChar(0x20AC));
    EXPECT_EQ(text.at(0x9F), QChar(0x0178));
}

TEST(Cp1252, PortugueseLettersAreSingleBytes)
{
    const QString letters = QStringLiteral("áàâãäéêíóôõöúüçÁÀÂÃÉÊÍÓÔÕÚÜÇºª");
    const QByteArray bytes = cp1252::fromUnicode(letters);
    // There are as many bytes as characters, so none needed more than one byte.
    ASSERT_EQ(bytes.size(), letters.size());
    // á and ã land on 0xE1 and 0xE3.
    EXPECT_EQ(static_cast<unsigned char>(bytes.at(0)), 0xE1);
    EXPECT_EQ(static_cast<unsigned char>(bytes.at(3)), 0xE3);
    EXPECT_EQ(cp1252::toUnicode(bytes), letters);
}

TEST(Cp1252, CharactersOutsideThePageBecomeQuestionMarks)
{
    EXPECT_EQ(cp1252::fromUnicode(QStringLiteral("a\u4e2dz")), QByteArray("a?z"));
    EXPECT_FALSE(cp1252::canEncode(QStringLiteral("\u4e2d")));
    EXPECT_TRUE(cp1252::canEncode(QStringLiteral("€ação")));
}

// Lines are read eight bytes at a time: a byte of 0x80..0x9F must be found wherever it lies.
TEST(Cp1252, EveryByteReadsTheSameAnywhereInALine)
{
    // Lengths around multiples of eight put the odd byte in a full chunk, a partial last chunk or
    // a lone byte, at every offset.
    for (const int length : {1, 7, 8, 9, 15, 16, 17, 64, 171}) {
        for (int at = 0; at < length; ++at) {
            // 0x80, 0x8A and 0x9F lie in the range that differs from Latin-1; the bytes on either
            // side must pass through unchanged.
            for (const int byte : {0x41, 0x7F, 0x80, 0x8A, 0x9F, 0xA0, 0xD4, 0xFF}) {
                QByteArray line(length, 'x');
                line[at] = static_cast<char>(byte);
                const QString text = cp1252::toUnicode(line);
                ASSERT_EQ(text.size(), length);
                EXPECT_EQ(text.at(at), cp1252::toUnicode(static_cast<unsigned char>(byte)))
                    << "byte " << byte << " at " << at << " of " << length;
                // The other bytes stay x, so the odd byte did not spill into its neighbours.
                EXPECT_EQ(text.count(u'x'), length - 1);
            }
        }
    }
}

// Decoding into a string reused from field to field: a longer old text leaves nothing behind, and
// a copy kept elsewhere keeps its text.
TEST(Cp1252, DecodingIntoAStringReplacesItsTextAndLeavesCopiesAlone)
{
    QString field = QStringLiteral("a much longer text than the next");
    const QString kept = field;
    // The length is given explicitly, so exactly three bytes are decoded.
    cp1252::toUnicode("\x80\xE7" "a", 3, field);
    EXPECT_EQ(field, QStringLiteral("€ça"));
    EXPECT_EQ(kept, QStringLiteral("a much longer text than the next"));
    // A zero length empties the field.
    cp1252::toUnicode("", 0, field);
    EXPECT_TRUE(field.isEmpty());
    // A null string works as the target too.
    QString none;
    cp1252::toUnicode("x", 1, none);
    EXPECT_EQ(none, QStringLiteral("x"));
}
