// Amounts of the quotation and the price board are compared in cents by the program's one
// rounding of money: a price is rounded as it is written, never by its binary neighbour.
#include "trading/quotation/quotation_store.h"

#include <gtest/gtest.h>

namespace tivra {
namespace {

TEST(MoneyCents, AmountsRoundAsWritten)
{
    const struct
    {
        double amount;
        qint64 cents;
    } cases[] = {
        {1.005, 101},   // 100.49999... once multiplied by 100
        {-1.005, -101}, // half away from zero
        {0.285, 29},    // 28.499999999999996 once multiplied
        {498.41, 49841},
        {0.004, 0},
        {99999999999999.99, 9999999999999998}, // a double holds no more: the nearest, not beyond
    };
    for (const auto &c : cases)
        EXPECT_EQ(quotation::cents(c.amount), c.cents) << c.amount;
}

} // namespace
} // namespace tivra
