// Numbers of the central server's replies at the widest values of the columns they fill: read
// exactly as written, or refused with a message naming the field; never stored changed.
#include "base/decimal_round.h"
#include "comm/reply_records.h"

#include <gtest/gtest.h>

namespace tivra {
namespace {

// All nines: the whole digits the columns leave, then the places.
QString widestText(int width, int decimals)
{
    const int whole = width - (decimals > 0 ? decimals + 1 : 0);
    QString text(whole, u'9');
    if (decimals > 0)
        text += u'.' + QString(decimals, u'9');
    return text;
}

// Significant digits of the widest value: above fifteen a double cannot keep them all.
int widestDigits(int width, int decimals) { return width - (decimals > 0 ? 1 : 0); }

// The server's replies carry no widths: a value is read exactly as written, or refused naming
// its field, at the widths of the columns they fill.
TEST(ReplyNumbers, TheWidestValuesAreReadExactlyOrRefusedByName)
{
    const struct
    {
        int width, decimals;
    } columns[] = {{19, 2}, {19, 3}, {17, 2}, {15, 0}, {15, 3}, {12, 2}, {10, 3}, {5, 0}};
    for (const auto &c : columns) {
        const QString text = widestText(c.width, c.decimals);
        SCOPED_TRACE(text.toStdString());
        QString fault;
        const double value = ReplyFields({QStringLiteral("01"), QStringLiteral("x"), text}, &fault).number(3);
        if (fault.isEmpty()) {
            EXPECT_LE(widestDigits(c.width, c.decimals), 15);
            EXPECT_EQ(roundedText(value, c.decimals), text);
        } else {
            EXPECT_GT(widestDigits(c.width, c.decimals), 15);
            EXPECT_TRUE(fault.contains(QStringLiteral("campo 3"))) << fault.toStdString();
            EXPECT_TRUE(fault.contains(text)) << fault.toStdString();
        }
    }
    // Sixteen digits a double happens to hold are kept.
    QString fault;
    EXPECT_EQ(ReplyFields({QStringLiteral("1000000000000000.5")}, &fault).number(1), 1000000000000000.5);
    EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
}

} // namespace
} // namespace tivra
