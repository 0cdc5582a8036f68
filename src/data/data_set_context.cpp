/*
 * Lets a compiled expression read the dataset's current row, one slot per field position, without
 * copying any values.
 */
#include "data/data_set_context.h"

#include "data/data_set.h"
#include "data/value_variant.h"

namespace tivra {

// An alias other than the context's own, compared case-insensitively, resolves nothing; the slot
// is the 1-based field position, or -1 when not found.
int DataSetContext::fieldSlot(const QString &alias, const QString &name) const
{
    if (!alias.isEmpty() && alias.compare(alias_, Qt::CaseInsensitive) != 0)
        return -1;
    const int pos = dataSet_.FieldPos(name);
    return pos > 0 ? pos : -1;
}

Value DataSetContext::field(int slot) const
{
    return toValue(dataSet_.FieldGet(slot));
}

} // namespace tivra
