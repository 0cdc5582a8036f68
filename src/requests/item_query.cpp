/*
 * Builds the SELECT and its bound values for an agenda's item list. Each list item is joined to
 * its product, its brand and, when present, its payment condition, with derived columns and a
 * count of the agenda's request items for the same product and unit. The agenda is the first value
 * and is bound once as ?1. Each chosen filter then appends its condition and its value together,
 * and the caller's order text closes the statement.
 */
#include "requests/item_query.h"

#include "data/catalogue/key_match.h"
#include "requests/request_sql.h"

namespace tivra {

ItemQuery buildItemQuery(const ItemFilter &filter, bool server)
{
    ItemQuery q;
    // The derived columns guard their divisors. unitario is preco / qtde, so 12 over a pack of 6
    // gives 2. varcust is the percent change over precoan, so 110 against 100 gives 10. Each is 0
    // when its divisor is 0.
    q.sql = QStringLiteral(
        "SELECT a.codigo, a.ccdprod, a.codunid, a.ccdmarca, a.preco, a.preconf, a.precoan, a.precovar, "
        "a.ccdlis, a.coduc, a.classif, a.ccdpra, a.numdias, b.descr AS descri, c.descri AS marca, b.sku, "
        "CASE WHEN b.qtde > 0 THEN a.preco / b.qtde ELSE 0 END AS unitario, "
        "CASE WHEN a.precovar <> 0 THEN a.preco / a.precovar ELSE 0 END AS varvare, "
        "CASE WHEN a.precoan <> 0 THEN (a.preco / a.precoan - 1) * 100 ELSE 0 END AS varcust, "
        "d.prazo, d.entrega, rtrim(a.obser) || ' ' || ifnull(d.obser, '') AS obser, "
        "(SELECT COUNT(*) FROM itemsol i JOIN solicit s ON (s.codigo = i.ccdsol) WHERE ")
        + keyMatch(server, "itemsol", {"ccdprod", "codunid"}, {"a.ccdprod", "a.codunid"}, "i")
        + QStringLiteral("s.ccdlis = a.ccdlis AND i.ccdprod = a.ccdprod AND i.codunid = a.codunid) AS qtdeped, b.peso, a.frete, a.lote "
        "FROM itemlst a INNER JOIN produto b ON (PADR(b.ccdprod, 7) || PADR(b.codunid, 3) = PADR(a.ccdprod, 7) || PADR(a.codunid, 3) AND b.ccdprod = a.ccdprod AND b.codunid = a.codunid) "
        "INNER JOIN marcas c ON (c.codigo = b.ccdmarca) LEFT JOIN bcndfor d ON (d.codigo = a.ccdpra) "
        "WHERE ")
        + keyMatch(server, "itemlst", {"ccdlis"}, {"?1"}, "a")
        + QStringLiteral("a.ccdlis = ?1");
    q.params << filter.agenda;
    // Appending the text and the value in one step keeps each plain ? in step with its place in
    // params.
    const auto add = [&q](const QString &condition, const QVariant &value) {
        q.sql += condition;
        q.params << value;
    };
    if (!filter.brand.isEmpty())
        add(" AND b.ccdmarca = ?", filter.brand);
    if (!filter.term.isEmpty())
        add(" AND d.prazo = ?", filter.term);
    if (filter.quotationClass >= 0)
        add(" AND a.classif = ?", filter.quotationClass);
    if (!filter.description.trimmed().isEmpty())
        add(QStringLiteral(" AND ") + bound_sql::searchCondition(QStringLiteral("b.descr")),
            bound_sql::searchPattern(filter.description));
    if (!filter.code.trimmed().isEmpty())
        add(" AND a.coduc LIKE ? ESCAPE '\\'", requests_sql::containsPattern(filter.code.trimmed()));
    if (!filter.ean.trimmed().isEmpty())
        add(" AND b.sku LIKE ? ESCAPE '\\'", requests_sql::containsPattern(filter.ean.trimmed()));
    // The order is SQL text, not a bound value.
    q.sql += QStringLiteral(" ORDER BY ") + filter.order;
    return q;
}

} // namespace tivra
