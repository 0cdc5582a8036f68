/*
 * Checks rounding on the decimal digits a double is written with, halves away from zero.
 * roundedText gives the text, roundHalfAway the double read back from it, and roundedUnits a whole
 * count of the smallest unit. DecimalSum accumulates price times quantity in decimal before
 * rounding. Negative places round to tens or hundreds, and numberToText and XROUND must agree with
 * the same digits.
 */
#include "base/decimal_round.h"
#include "base/numbers.h"
#include "base/xbase_format.h"

#include "qt_print.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tivra;

namespace {

// A total built the way the request entry builds it: price × quantity per store, then summed.
double summedProducts(std::initializer_list<std::pair<double, int>> lines)
{
    // The sum is accumulated in binary floating point, so each product's representation error is
    // carried into the total.
    double total = 0;
    for (const auto &[price, quantity] : lines)
        total += price * quantity;
    return total;
}

} // namespace

// 1.005 is held in binary just below 1.005, yet must round to 1.01, because rounding follows the
// written digits, not the exact binary value.
TEST(DecimalRound, RoundsTheWrittenDigitsHalfAwayFromZero)
{
    struct Case
    {
        double number;
        int decimals;
        const char *text;
    } cases[] = {
        {1.005, 2, "1.01"},
        {0.285, 2, "0.29"},
        {1.015, 2, "1.02"},
        {2.675, 2, "2.68"},
        {-0.5, 0, "-1"},
        {-1.005, 2, "-1.01"},
        {-2.5, 0, "-3"},
        {2.5, 0, "3"},
        {0.0049999, 2, "0.00"},
        {0.005, 2, "0.01"},
        {0.0005, 2, "0.00"},
        {0.95, 0, "1"},
        {9.995, 2, "10.00"},
        {-9.995, 2, "-10.00"},
        {0.1 + 0.2, 2, "0.30"},
        {999990009000.0001, 2, "999990009000.00"},
        {999999999999.995, 2, "1000000000000.00"},
        {123456789012345.6, 0, "123456789012346"},
        {999999999999999.9, 2, "999999999999999.90"},
        {1e15, 2, "1000000000000000.00"},
        {1e22, 0, "10000000000000000000000"},
        {1234.5, -2, "1200"},
        {1250, -2, "1300"},
        {-1250, -2, "-1300"},
        {49, -2, "0"},
        {1e-300, 2, "0.00"},
        {0.125, 3, "0.125"},
        {7, 3, "7.000"},
        {0, 2, "0.00"},
        {-0.0, 2, "0.00"},
        {-0.001, 2, "0.00"},
        {-0.4, 0, "0"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(roundedText(c.number, c.decimals), QString::fromLatin1(c.text)) << c.number << " " << c.decimals;
        // roundHalfAway must equal the expected text read back, so the text and number forms never
        // disagree.
        const double back = roundHalfAway(c.number, c.decimals);
        EXPECT_EQ(back, QString::fromLatin1(c.text).toDouble()) << c.number;
        // A rounded zero must not keep a minus sign, as -0.001 or -0.4 would under plain rounding.
        EXPECT_FALSE(std::signbit(back) && back == 0) << c.number;
    }
}

TEST(DecimalRound, NumbersReadBackAsTheirRoundedText)
{
    // Halves and near-halves of every size a price or a total takes, both signs, 0 to 6 places.
    for (int decimals = 0; decimals <= 6; ++decimals) {
        for (qint64 i = 0; i < 20000; ++i) {
            // i * 7919 % 100000 spreads units over 0 to 99999 out of order, and every fifth value
            // is multiplied by 1000003 to reach totals near 1e11.
            const qint64 units = i * 7919 % 100000 * (i % 5 == 0 ? 1000003 : 1);
            const double half = (double(units) + 0.5) / std::pow(10.0, decimals);
            // Each half is tried as is, negated, one representable step either side, and with 0.3
            // of a unit added.
            for (const double number : {half, -half, std::nextafter(half, 0.0), std::nextafter(half, 1e300),
                                        half + 0.3 / std::pow(10.0, decimals)}) {
                // There are 7 × 20000 × 5 = 700000 checks, so ASSERT stops at the first failure.
                ASSERT_EQ(roundHalfAway(number, decimals), roundedText(number, decimals).toDouble())
                    << number << " " << decimals;
            }
        }
    }
}

TEST(DecimalRound, SumsOfPriceTimesQuantityRoundToTheirExactCents)
{
    // 999990009000.00 from five lines of one request; summed in binary it carries noise.
    const std::initializer_list<std::pair<double, int>> lines = {
        {288164.02, 4915}, {115357.42, 56839}, {561262.16, 9157}, {9868872.73, 99999}, {719.93, 1}};
    // The binary sum misses the exact total, but its written digits still round to the right
    // cents.
    const double binary = summedProducts(lines);
    EXPECT_NE(binary, 999990009000.00);
    EXPECT_EQ(roundedText(binary, 2), QStringLiteral("999990009000.00"));

    // DecimalSum adds each price × quantity in decimal, so value(2) is exactly 999990009000.00.
    DecimalSum exact;
    for (const auto &[price, quantity] : lines)
        exact.add(price, quantity);
    EXPECT_EQ(exact.value(2), 999990009000.00);
    EXPECT_EQ(roundedText(exact.value(2), 2), QStringLiteral("999990009000.00"));

    // Thousandths that meet at a half: the binary sum falls short of it, the decimal one does not.
    EXPECT_EQ(roundedText(0.001 + 0.018 * 3, 2), QStringLiteral("0.05"));
    DecimalSum half;
    half.add(0.001);
    half.add(0.018, 3);
    EXPECT_EQ(half.value(2), 0.06);
    DecimalSum negative;
    negative.add(-1.005);
    EXPECT_EQ(negative.value(2), -1.01);
    DecimalSum tiny;
    // A value under half a cent rounds to zero.
    tiny.add(0.0049999, 1);
    EXPECT_EQ(tiny.value(2), 0.0);
    DecimalSum huge;
    // 1e17 × 99999 is beyond a double's exact digits, so the added cent cannot show and the result
    // equals the plain product.
    huge.add(1e17, 99999);
    huge.add(0.01);
    EXPECT_EQ(huge.value(2), 1e17 * 99999);
    DecimalSum infinite;
    // Infinity passes through the sum instead of becoming a finite number.
    infinite.add(std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isinf(infinite.value(2)));
}

TEST(DecimalRound, UnitsCompareAmountsExactly)
{
    // At 2 places the unit is the hundredth, so 1.005 becomes 101.
    EXPECT_EQ(roundedUnits(1.005, 2), 101);
    EXPECT_EQ(roundedUnits(-1.005, 2), -101);
    EXPECT_EQ(roundedUnits(0.285, 2), 29);
    EXPECT_EQ(roundedUnits(999990009000.0001, 2), 99999000900000LL);
    // 9999999999999999.99 is held as 1e16, which gives 1e18 hundredths.
    EXPECT_EQ(roundedUnits(9999999999999999.99, 2), 1000000000000000000LL);
    // Values out of range clamp to the qint64 limits, and NaN gives 0.
    EXPECT_EQ(roundedUnits(1e30, 2), std::numeric_limits<qint64>::max());
    EXPECT_EQ(roundedUnits(-1e30, 2), std::numeric_limits<qint64>::min());
    EXPECT_EQ(roundedUnits(std::nan(""), 2), 0);
    EXPECT_EQ(roundedUnits(2.5, 0), 3);
}

TEST(DecimalRound, NumberTextAndXRoundUseTheSameDigits)
{
    // numberToText right-aligns the rounded digits in the given width.
    EXPECT_EQ(numberToText(1.005, 10, 2), QStringLiteral("      1.01"));
    EXPECT_EQ(numberToText(-0.0, 5, 2), QStringLiteral(" 0.00"));
    EXPECT_EQ(numberToText(999990009000.0001, 15, 2), QStringLiteral("999990009000.00"));
    // The rounded text 2.68 does not fit in 3 places, so the field is filled with asterisks.
    EXPECT_EQ(numberToText(2.675, 3, 2), QStringLiteral("***"));
    EXPECT_EQ(XROUND(0.285, 2), 0.29);
    // At -2 places the rounding is to hundreds, so 1234.5 goes down to 1200.
    EXPECT_EQ(XROUND(1234.5, -2), 1200);
    EXPECT_TRUE(std::isnan(roundHalfAway(std::nan(""), 2)));
    // Infinity is written as inf with its sign.
    EXPECT_EQ(roundedText(-std::numeric_limits<double>::infinity(), 2), QStringLiteral("-inf"));
    // The extremes of a double at the most places asked for.
    EXPECT_EQ(roundedText(-std::numeric_limits<double>::max(), 340).size(), 1 + 309 + 1 + 340);
    // The smallest denormal is written as a single 5 at the 324th place, followed by zeros out to
    // 340 places.
    EXPECT_EQ(roundedText(-std::numeric_limits<double>::denorm_min(), 340), QStringLiteral("-0.") + QString(323, u'0') + u'5' + QString(16, u'0'));
    // Asking for 400 places still gives 340, so -0.5 is followed by 339 zeros.
    EXPECT_EQ(roundedText(-0.5, 400), QStringLiteral("-0.5") + QString(339, u'0'));
    // At -400 places even the largest double rounds to 0, with no minus sign.
    EXPECT_EQ(roundedText(-std::numeric_limits<double>::max(), -400), QStringLiteral("0"));
}
