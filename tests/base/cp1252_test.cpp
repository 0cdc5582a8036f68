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
    for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(text.at(b).unicode(), b) << b;
    EXPECT_EQ(text.at(0x80), QChar(0x20AC));
    EXPECT_EQ(text.at(0x9F), QChar(0x0178));
}

TEST(Cp1252, PortugueseLettersAreSingleBytes)
{
    const QString letters = QStringLiteral("áàâãäéêíóôõöúüçÁÀÂÃÉÊÍÓÔÕÚÜÇºª");
    const QByteArray bytes = cp1252::fromUnicode(letters);
    ASSERT_EQ(bytes.size(), letters.size());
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
