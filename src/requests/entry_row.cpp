#include "requests/entry_row.h"

namespace tivra {

int EntryRow::totalQuantity() const
{
    int total = 0;
    for (int quantity : quantities)
        total += quantity;
    return total;
}

} // namespace tivra
