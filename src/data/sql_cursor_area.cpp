/*
 * Serves the rows of an already-read result through the WorkArea calls, with a 0-based current row
 * whose past-the-end value means Eof.
 */
#include "data/sql_cursor_area.h"

namespace tivra {

QString SqlCursorArea::FieldName(int index0) const
{
    return index0 >= 0 && index0 < result_.columns.size() ? result_.columns.at(index0).name
                                                          : QString();
}

QVariant SqlCursorArea::FieldGet(int index0) const
{
    // At Eof, and so for an empty result, a valid column gives its type's empty value.
    if (Eof() || index0 < 0 || index0 >= result_.columns.size())
        return index0 >= 0 && index0 < result_.columns.size()
                   ? sql::emptyValue(result_.columns.at(index0))
                   : QVariant();
    return result_.rows.at(row_).at(index0);
}

void SqlCursorArea::Skip(int n)
{
    bof_ = false;
    // Moving before the first row clamps to row 0 and raises Bof; moving past the end stops at the
    // row count, which is Eof.
    qsizetype target = row_ + n;
    if (target < 0) {
        target = 0;
        bof_ = true;
    }
    row_ = qMin(target, result_.rows.size());
}

} // namespace tivra
