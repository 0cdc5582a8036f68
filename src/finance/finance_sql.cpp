/*
 * Reads every store's code and trading name from lojas, in sr_recno order, through the bound-value
 * row query.
 */
#include "finance/finance_sql.h"

namespace tivra::finance_sql {

QList<Store> stores(db::Connection &c)
{
    QList<Store> out;
    for (const QVariantList &r : rows(c, QStringLiteral("SELECT codigo, fantasia FROM lojas ORDER BY sr_recno")))
        out.append({r.at(0).toString(), r.at(1).toString()});
    return out;
}

} // namespace tivra::finance_sql
