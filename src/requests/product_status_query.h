#pragma once
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

// The status query by product: every product some request item asks for, once per status, and
// the request items of one product in one status.
namespace tivra {

namespace db {
class Connection;
}

struct ProductStatusRow
{
    QString description, product, unit, code; // code: the key's display form
    int status = 0;
    QString brand, brandName;
};

// `status` -1 for every status; `brand` empty for every brand.
QList<ProductStatusRow> productStatusRows(db::Connection &c, int status, const QString &brand);

struct ProductRequestRow
{
    QDate date;
    QString store; // trade name
    double quantity = 0, price = 0;
    int status = 0;
    QString centralRequest, centralItem;
};
QList<ProductRequestRow> productRequestRows(db::Connection &c, const QString &product, const QString &unit, int status);

} // namespace tivra
