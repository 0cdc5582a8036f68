/*
 * When onEdit is set, an edit is stored only if onEdit returns true.
 */
#include "finance/receipt_rows.h"

namespace tivra {

bool CheckedRows::setValue(int row, int field, const QVariant &value)
{
    if (onEdit && !onEdit(row, field, value))
        return false;
    return ArrayDataSet::setValue(row, field, value);
}

} // namespace tivra
