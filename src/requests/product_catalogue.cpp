/*
 * Builds the product catalogue's reads: the products matching a brand and a description filter,
 * and one product's request items and invoice items. Each statement runs through
 * requests_sql::rows with its values bound. The keyMatch text sits directly before each plain
 * equality on the same fields.
 */
#include "requests/product_catalogue.h"

#include "data/catalogue/key_match.h"
#include "requests/agenda_browse.h"
#include "requests/request_sql.h"

namespace tivra {

using namespace requests_sql;

QList<QVariantList> catalogueProducts(db::Connection &c, const QString &brand, const QString &text, bool *ok)
{
    QString sql = QStringLiteral("SELECT p.ccdprod, p.codunid, p.descr, m.descri, p.ipi, p.peso, p.sku FROM produto p "
                                 "LEFT JOIN marcas m ON (m.codigo = p.ccdmarca)");
    // Conditions and their values are gathered in the same order. ?1 is the brand whenever one is
    // chosen, and the description pattern follows it.
    QStringList where;
    QVariantList params;
    if (!brand.isEmpty()) {
        // The brand's stretch of the index on brand and description: no index on the brand alone.
        where << keyMatch(c, "produto", {"ccdmarca"}, {"?1"}, "p") + QStringLiteral("p.ccdmarca = ?1");
        params << brand;
    }
    if (!text.trimmed().isEmpty()) {
        where << bound_sql::searchCondition(QStringLiteral("p.descr"));
        params << bound_sql::searchPattern(text);
    }
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += brand.isEmpty() ? QStringLiteral(" ORDER BY p.descr") : QStringLiteral(" ORDER BY p.ccdmarca, p.descr");
    return rows(c, sql, params, ok);
}

QList<QVariantList> productRequestItems(db::Connection &c, const QString &product, const QString &unit)
{
    // The LEFT JOIN keeps an item whose request row is missing, with a null date. Product and unit
    // are fixed by the WHERE, so the rows are in effect ordered by request code, descending.
    return rows(c, QStringLiteral("SELECT s.data, i.qtdeped, i.preco, i.prazo, i.status, i.ccdana, i.tipoent, i.ccdsol "
                                  "FROM itemsol i LEFT JOIN solicit s ON (s.codigo = i.ccdsol) "
                                  "WHERE ")
                       + keyMatch(c, "itemsol", {"ccdprod", "codunid"}, {"?1", "?2"}, "i")
                       + QStringLiteral("i.ccdprod = ?1 AND i.codunid = ?2 ORDER BY i.ccdprod DESC, i.codunid DESC, i.ccdsol DESC"),
                {product, unit});
}

QList<QVariantList> productInvoiceItems(db::Connection &c, const QString &product, const QString &unit)
{
    // Same shape for invoice items: a missing invoice gives a null docum and dtemi.
    return rows(c, QStringLiteral("SELECT n.docum, n.dtemi, t.qtde, t.preco, t.ipi, t.icms, t.reducao, t.situa, t.ccdnf "
                                  "FROM itemnfs t LEFT JOIN nfsaida n ON (n.codigo = t.ccdnf) "
                                  "WHERE ")
                       + keyMatch(c, "itemnfs", {"ccdprod", "codunid"}, {"?1", "?2"}, "t")
                       + QStringLiteral("t.ccdprod = ?1 AND t.codunid = ?2 ORDER BY t.ccdprod DESC, t.codunid DESC, t.ccdnf DESC"),
                {product, unit});
}

} // namespace tivra
