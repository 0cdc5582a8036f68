#pragma once
#include <QString>
#include <QVariantList>

namespace tivra::sql {

// A SELECT split into its outermost clauses, so that a record set can add a filter, change the
// order or the limit and run it again. Keywords inside parentheses (subqueries) and literals
// are not clause boundaries.
struct SelectClauses
{
    bool isSelect = false;   // false: the statement is used unchanged
    QString statement;       // as given (cleaned)
    QString fields, from, where, groupBy, orderBy, limit; // groupBy keeps its HAVING
    QString table;           // the base table, lower case
    QString alias;           // its alias, lower case ("a" in "FROM itemsol a"); else the table

    // The statement again, with `filter` joined to the WHERE by " and ". Parameters: the
    // statement's own values in `params` (in marker order) and the filter's after them; `bound`
    // receives them in the order the rebuilt text needs.
    QString build(const QString &filter, const QVariantList &params,
                  const QVariantList &filterParams, QVariantList *bound) const;
    // As build(), with the field list replaced (the condition search selects one value per row).
    QString buildWithFields(const QString &fieldsText, const QVariantList &fieldParams,
                            const QString &filter, const QVariantList &params,
                            const QVariantList &filterParams, QVariantList *bound) const;
};

SelectClauses splitSelect(const QString &cleanedSql);

// Number of parameter markers outside literals.
int countParams(const QString &sql);

} // namespace tivra::sql
