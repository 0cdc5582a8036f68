#pragma once
#include <QList>
#include <QString>
#include <QVariantList>

namespace tivra::sql {

// What the user typed in one column of a grid's filter bar.
struct GridFilterColumn
{
    QString name;       // the column's sort expression or field name (supplied by the code)
    QString type;       // basic type: C, M, N, D, L
    QString text;       // as typed
    QString tmpl;       // optional template; "#$" stands for the typed text
    bool canFilter = true;
};

struct FilterExpr
{
    QString sql;         // empty: no filter
    QVariantList params; // one value per "?" of sql
};

// The grid's filter bar as an SQL condition with bound values. Texts: every typed word must
// occur as typed (LCASE ... LIKE, its "%" and "_" escaped); numbers: "= n" or the typed "<", ">", "<=", ">=", "<>" comparison;
// dates: dd/mm/yyyy (or with "-"), compared as ISO, "IS NULL" when not a date; logicals: Y, S,
// T, O or 1 mean true. A text starting with an apostrophe clears its column and the filter.
// Columns that may not be filtered have their text cleared.
FilterExpr gridFilterExpression(QList<GridFilterColumn> &columns, const QString &initialFilter = {},
                                const QVariantList &initialParams = {});

} // namespace tivra::sql
