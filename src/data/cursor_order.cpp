/*
 * Turns a declared index tag into a cursor order. It compiles the tag's key against the table's
 * fields, then copies the tag's name, direction and uniqueness.
 */
#include "data/cursor_order.h"

#include "data/structure/key_expression.h"
#include "data/structure/tw_struct.h"

namespace tivra {

CursorOrder orderFromTag(const TWTag &tag, const TWStruct &table, QString *error)
{
    const CompiledKey key = compileKeyExpression(tag.key, table);
    CursorOrder order;
    // On a failed compile, the default order is returned (sr_recno, record order). The error is
    // written only when the caller passed somewhere to put it.
    if (!key.ok) {
        if (error)
            *error = key.error;
        return order;
    }
    order.name = tag.name;
    order.keySql = key.sql;
    order.keyType = key.type;
    order.keyWidth = key.width;
    order.descending = tag.descending;
    order.unique = tag.unique;
    return order;
}

} // namespace tivra
