/*
 * Builds and reads the two status queries by product. productStatusRows assembles one grouped
 * statement over request items, joined to their product and brand, adding a status filter and a
 * brand filter only when asked for, and binds its parameters in the order their placeholders are
 * added. productStatusRow turns one flat row into values through the column enum.
 * productRequestRows lists one product's request items in one status, with each item's request
 * date and store, and productRequestRow reads one of those rows by position.
 */
#include "requests/product_status_query.h"

#include "data/catalogue/key_match.h"
#include "data/db/stored_date.h"
#include "domain/agenda_codes.h"
#include "requests/request_sql.h"

namespace tivra {

db::FlatRows productStatusRows(db::Connection &c, int status, const QString &brand)
{
    QString sql = QStringLiteral(
        "SELECT p.DESCR, i.CCDPROD, i.CODUNID, IFNULL(i.STATUS, 0), p.CCDMARCA, m.DESCRI FROM itemsol i "
        "LEFT JOIN produto p ON PADR(p.CCDPROD, 7) || PADR(p.CODUNID, 3) = PADR(i.CCDPROD, 7) || PADR(i.CODUNID, 3) AND p.CCDPROD = i.CCDPROD AND p.CODUNID = i.CODUNID LEFT JOIN marcas m ON m.CODIGO = p.CCDMARCA "
        "WHERE 1 = 1");
    QVariantList params;
    // A negative status adds no condition, so every status is listed. Status 0 is a real filter
    // value, and it also matches items with no status because IFNULL folds NULL to 0.
    if (status >= 0) {
        sql += QStringLiteral(" AND IFNULL(i.STATUS, 0) = ?");
        params << status;
    }
    if (!brand.isEmpty()) {
        // The brand's products by their brand's key, and each one's items by theirs.
        const QString mark = QStringLiteral("?%1").arg(params.size() + 1);
        sql += QStringLiteral(" AND ") + keyMatch(c, "produto", {"CCDMARCA"}, {mark}, "p")
               + keyMatch(c, "itemsol", {"CCDPROD", "CODUNID"}, {"p.CCDPROD", "p.CODUNID"}, "i")
               + QStringLiteral("p.CCDMARCA = ") + mark;
        params << brand;
    }
    // Grouping by product, unit and status gives one row per product and status, however many
    // items ask for that product.
    sql += QStringLiteral(" GROUP BY i.CCDPROD, i.CODUNID, IFNULL(i.STATUS, 0) ORDER BY i.CCDPROD, i.CODUNID, IFNULL(i.STATUS, 0)");
    return requests_sql::flatRows(c, sql, params);
}

ProductStatusRow productStatusRow(const db::FlatRows &rows, qsizetype r)
{
    ProductStatusRow row;
    row.description = rows.value(r, PsDescription).toString().trimmed();
    row.product = rows.value(r, PsProduct).toString().trimmed();
    row.unit = rows.value(r, PsUnit).toString().trimmed();
    row.status = rows.value(r, PsStatus).toInt();
    // The display code is built from the product and unit after both are trimmed.
    row.code = PRD_COD_ABREV(row.product, row.unit);
    row.brand = rows.value(r, PsBrand).toString().trimmed();
    row.brandName = rows.value(r, PsBrandName).toString().trimmed();
    return row;
}

db::FlatRows productRequestRows(db::Connection &c, const QString &product, const QString &unit, int status)
{
    return requests_sql::flatRows(
        c,
        QStringLiteral("SELECT s.DATA, l.FANTASIA, IFNULL(i.QTDEPED, 0), IFNULL(i.PRECO, 0), IFNULL(i.STATUS, 0), i.CCDTIV, "
                       "i.CCDITIV FROM itemsol i LEFT JOIN solicit s ON s.CODIGO = i.CCDSOL LEFT JOIN lojas l "
                       "ON l.CODIGO = s.CCDFIC WHERE ")
            + keyMatch(c, "itemsol", {"CCDPROD", "CODUNID"}, {"?1", "?2"}, "i")
            + QStringLiteral("i.CCDPROD = ?1 AND i.CODUNID = ?2 AND IFNULL(i.STATUS, 0) = ?3 ORDER BY i.CCDPROD, i.CODUNID, i.CCDSOL"),
        {product, unit, status});
}

ProductRequestRow productRequestRow(const db::FlatRows &rows, qsizetype r)
{
    // Columns are read by position in SELECT order: date, store, quantity, price, status, central
    // request, central item.
    return {storedDate(rows.value(r, 0)),    rows.value(r, 1).toString().trimmed(), rows.value(r, 2).toDouble(),
            rows.value(r, 3).toDouble(),     rows.value(r, 4).toInt(),              rows.value(r, 5).toString().trimmed(),
            rows.value(r, 6).toString().trimmed()};
}

} // namespace tivra
