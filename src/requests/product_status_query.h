#pragma once
#include "data/db/flat_rows.h"

#include <QDate>
#include <QString>

// The status query by product: every product some request item asks for, once per status, and
// the request items of one product in one status. Both are held flat (a year of requests is
// tens of thousands of rows); a row becomes values only when asked for.
namespace tivra {

namespace db {
class Connection;
}

// The columns of productStatusRows: description, product, unit, status, brand, brand name.
enum ProductStatusColumn { PsDescription, PsProduct, PsUnit, PsStatus, PsBrand, PsBrandName };

struct ProductStatusRow
{
    QString description, product, unit, code; // code: the key's display form
    int status = 0;
    QString brand, brandName;
};

// `status` -1 for every status; `brand` empty for every brand. In product key and status order.
db::FlatRows productStatusRows(db::Connection &c, int status, const QString &brand);
ProductStatusRow productStatusRow(const db::FlatRows &rows, qsizetype row);

struct ProductRequestRow
{
    QDate date;
    QString store; // trade name
    double quantity = 0, price = 0;
    int status = 0;
    QString centralRequest, centralItem;
};
db::FlatRows productRequestRows(db::Connection &c, const QString &product, const QString &unit, int status);
ProductRequestRow productRequestRow(const db::FlatRows &rows, qsizetype row);

} // namespace tivra
