/*
 * Sums a row's per-store quantities and asks DecimalSum for the price times that sum, at two
 * decimals.
 */
#include "requests/entry_row.h"

#include "base/decimal_round.h"

namespace tivra {

int EntryRow::totalQuantity() const
{
    int total = 0;
    for (int quantity : quantities)
        total += quantity;
    return total;
}

double EntryRow::subtotal() const
{
    DecimalSum sum;
    sum.add(price, totalQuantity());
    return sum.value(2);
}

} // namespace tivra
