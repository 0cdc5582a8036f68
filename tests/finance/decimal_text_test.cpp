/*
 * Checks decimalText against a table of digit strings, decimal counts and expected text, which
 * uses points to group thousands and a comma before the decimals.
 */
#include "finance/decimal_text.h"

#include <gtest/gtest.h>

using namespace tivra;

TEST(DecimalText, RoundsTheDigitsAsReceived)
{
    const struct
    {
        const char *digits;
        int decimals;
        const char *expected;
    } cases[] = {{"1205.5", 2, "1.205,50"},     {"120.5000000000", 4, "120,5000"}, {"0.005", 2, "0,01"},
                 {"999999.995", 2, "1.000.000,00"}, {"1234567890123.45", 2, "1.234.567.890.123,45"},
                 {"-0.001", 2, "0,00"},         {"-12.345", 2, "-12,35"},         {"", 2, ""},
                 {"abc", 2, ""},                {"7", 0, "7"},                    {"0.1", 1, "0,1"}};
    // The cases round half away from zero on the digits as given. For example, 999999.995 carries
    // to 1.000.000,00, and -0.001 rounds to zero and loses its sign. Empty or non-numeric input
    // gives empty text. Each case's digits go into the failure message, so a broken row names
    // itself.
    for (const auto &c : cases)
        EXPECT_EQ(decimalText(QString::fromLatin1(c.digits), c.decimals), QString::fromUtf8(c.expected)) << c.digits;
}
