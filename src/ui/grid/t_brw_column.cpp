/*
 * Picks a column's search expression: cColFix "a." with field NAME gives "a.NAME"; otherwise
 * cSortEval, then the field name.
 */
#include "ui/grid/t_brw_column.h"

namespace tivra {

QString TBrwColumn::searchExpression() const
{
    if (!cColFix.isEmpty())
        return cColFix.endsWith(u'.') ? cColFix + cFieldName : cColFix;
    return cSortEval.isEmpty() ? cFieldName : cSortEval;
}

} // namespace tivra
