#include "base/message_numbers.h"
#include "base/message_save.h"
#include "temp_install.h"


#include <gtest/gtest.h>

using namespace tivra;

TEST(RoundAbnt, RoundsOnTheWrittenDigits)
{
    struct Case
    {
        double value;
        int decimals;
        double expected;
    };
    const Case cases[] = {
        {2.345, 2, 2.34},  // 5 after an even digit, nothing after it: cut
        {2.355, 2, 2.36},  // 5 after an odd digit: up (a double rounding gives 2.35)
        {2.3451, 2, 2.35}, // 5 followed by more digits: up
        {2.344, 2, 2.34},  {2.346, 2, 2.35}, {2.3, 2, 2.3},      {7, 2, 7},
        {0.995, 2, 1.0},   // the carry runs into the whole part
        {9.999, 2, 10.0},  {-2.355, 2, -2.36}, {2.45, 1, 2.4},   {2.5, 0, 2},
        {3.5, 0, 4},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(ROUNDABNT(c.value, c.decimals), c.expected) << c.value;
    EXPECT_TRUE(PAROUIMPAR(4));
    EXPECT_FALSE(PAROUIMPAR(-3));
}

TEST(MsgSave, AppendsWithALineEndAndStartsAnewWhenAsked)
{
    test::TempInstall dir;
    const QString file = dir.file(QStringLiteral("Message.Txt"));
    EXPECT_TRUE(MSGSAVE(QStringLiteral("primeira"), file));
    EXPECT_TRUE(MSGSAVE(QStringLiteral("ação"), file));
    EXPECT_EQ(dir.read(QStringLiteral("Message.Txt")), QByteArray("primeira\r\na\xE7\xE3o"));
    EXPECT_FALSE(MSGSAVE(QString(), file));
    EXPECT_TRUE(MSGSAVE(QStringLiteral("nova"), file, true));
    EXPECT_EQ(dir.read(QStringLiteral("Message.Txt")), QByteArray("nova"));
    EXPECT_FALSE(MSGSAVE(QStringLiteral("x"), dir.file(QStringLiteral("falta/pasta/x.txt"))));
}
