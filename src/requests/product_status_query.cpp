#include "requests/product_status_query.h"

#include "data/db/stored_date.h"
#include "domain/agenda_codes.h"
#include "requests/request_sql.h"

namespace tivra {

QList<ProductStatusRow> productStatusRows(db::Connection &c, int status, const QString &brand)
{
    QString sql = QStringLiteral(
        "SELECT p.DESCR, i.CCDPROD, i.CODUNID, IFNULL(i.STATUS, 0), p.CCDMARCA, m.DESCRI FROM itemsol i "
        "LEFT JOIN produto p ON PADR(p.CCDPROD, 7) || PADR(p.CODUNID, 3) = PADR(i.CCDPROD, 7) || PADR(i.CODUNID, 3) AND p.CCDPROD = i.CCDPROD AND p.CODUNID = i.CODUNID LEFT JOIN marcas m ON m.CODIGO = p.CCDMARCA "
        "WHERE 1 = 1");
    QVariantList params;
    if (status >= 0) {
        sql += QStringLiteral(" AND IFNULL(i.STATUS, 0) = ?");
        params << status;
    }
    if (!brand.isEmpty()) {
        sql += QStringLiteral(" AND p.CCDMARCA = ?");
        params << brand;
    }
    sql += QStringLiteral(" GROUP BY i.CCDPROD, i.CODUNID, IFNULL(i.STATUS, 0) ORDER BY i.CCDPROD, i.CODUNID, IFNULL(i.STATUS, 0)");
    QList<ProductStatusRow> out;
    for (const QVariantList &r : requests_sql::rows(c, sql, params)) {
        ProductStatusRow row;
        row.description = r.at(0).toString().trimmed();
        row.product = r.at(1).toString().trimmed();
        row.unit = r.at(2).toString().trimmed();
        row.status = r.at(3).toInt();
        row.code = PRD_COD_ABREV(row.product, row.unit);
        row.brand = r.at(4).toString().trimmed();
        row.brandName = r.at(5).toString().trimmed();
        out << row;
    }
    return out;
}

QList<ProductRequestRow> productRequestRows(db::Connection &c, const QString &product, const QString &unit, int status)
{
    QList<ProductRequestRow> out;
    const auto rows = requests_sql::rows(
        c,
        QStringLiteral("SELECT s.DATA, l.FANTASIA, IFNULL(i.QTDEPED, 0), IFNULL(i.PRECO, 0), IFNULL(i.STATUS, 0), i.CCDTIV, "
                       "i.CCDITIV FROM itemsol i LEFT JOIN solicit s ON s.CODIGO = i.CCDSOL LEFT JOIN lojas l "
                       "ON l.CODIGO = s.CCDFIC WHERE i.CCDPROD = ? AND i.CODUNID = ? AND IFNULL(i.STATUS, 0) = ? "
                       "ORDER BY i.CCDPROD, i.CODUNID, i.CCDSOL"),
        {product, unit, status});
    for (const QVariantList &r : rows)
        out << ProductRequestRow{storedDate(r.at(0)), r.at(1).toString().trimmed(),
                                 r.at(2).toDouble(), r.at(3).toDouble(), r.at(4).toInt(), r.at(5).toString().trimmed(),
                                 r.at(6).toString().trimmed()};
    return out;
}

} // namespace tivra
