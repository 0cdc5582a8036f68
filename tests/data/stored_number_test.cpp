#include "data/sql/sql_result.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tivra::sql {
namespace {

// A number column takes every value its digits can write, however its double rounds, and
// refuses what needs one more digit or is no number at all. Its digits are those a server's
// DECIMAL(w,d) gives it: w - d whole digits, sign and point not counted.
TEST(StoredNumber, AColumnTakesTheLargestValueItsDigitsWrite)
{
    struct Case
    {
        const char *why;
        int length;
        int decimals;
        double value;
        bool fits;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"fifteen nines and three places, 1e15 as a double", 19, 3, 999999999999999.999, true},
        {"the same, negative", 19, 3, -999999999999999.999, true},
        {"sixteen whole digits", 19, 3, 1000000000000001.0, true},
        {"seventeen whole digits", 19, 3, 10000000000000002.0, false},
        {"price at its limit", 12, 2, 9999999999.99, true},
        {"one cent more", 12, 2, 10000000000.00, false},
        {"rounds up past the limit", 5, 2, 999.995, false},
        {"rounds down to the limit", 5, 2, 999.994, true},
        {"negative at the limit", 5, 2, -999.99, true},
        {"negative one cent more", 5, 2, -1000.00, false},
        {"share with three places", 8, 3, 99999.999, true},
        {"whole number at its limit", 2, 0, 99, true},
        {"whole number one more", 2, 0, 100, false},
        {"nineteen whole digits", 19, 0, 9.5e18, true},
        {"twenty whole digits", 19, 0, 1e19, false},
        {"no number", 19, 2, nan, false},
        {"infinite", 19, 2, inf, false},
        {"minus infinite", 19, 2, -inf, false},
    };
    for (const Case &c : cases) {
        Column column;
        column.name = QStringLiteral("valor");
        column.type = QStringLiteral("N");
        column.length = c.length;
        column.decimals = c.decimals;
        QVariant out;
        QString why;
        EXPECT_EQ(storedValue(column, c.value, out, why), c.fits) << c.why << ": " << why.toStdString();
        EXPECT_EQ(why.isEmpty(), c.fits) << c.why;
        if (!c.fits) {
            EXPECT_TRUE(why.contains(QStringLiteral("valor"))) << c.why;
            continue;
        }
        // Kept as a whole number only while one holds it; never wrapped round.
        EXPECT_NEAR(out.toDouble(), c.value, std::fabs(c.value) * 1e-15 + 0.005) << c.why;
        if (c.decimals == 0 && std::fabs(c.value) >= 9.3e18) {
            EXPECT_EQ(out.typeId(), QMetaType::Double) << c.why;
        }
    }
}

} // namespace
} // namespace tivra::sql
