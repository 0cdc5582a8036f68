#pragma once
#include <QList>
#include <QString>
#include <QVariantList>

// What the product catalogue reads. The filter text is a bound value taken literally and
// compared in upper case the way the database folds accented letters.
namespace tivra {

namespace db {
class Connection;
}

// ccdprod, codunid, descr, brand name, ipi, peso, sku (CatalogueColumn), in description order
// (brand, then description, when a brand is chosen).
QList<QVariantList> catalogueProducts(db::Connection &c, const QString &brand, const QString &text, bool *ok = nullptr);
enum CatalogueColumn { CpProduct, CpUnit, CpDescr, CpBrand, CpIpi, CpPeso, CpSku };

// The product's request items, highest request code first: request date, qtdeped, preco, prazo,
// status, ccdana, tipoent, ccdsol.
QList<QVariantList> productRequestItems(db::Connection &c, const QString &product, const QString &unit);
// The product's invoice items, highest invoice code first: docum, dtemi, qtde, preco, ipi, icms,
// reducao, situa, ccdnf.
QList<QVariantList> productInvoiceItems(db::Connection &c, const QString &product, const QString &unit);

} // namespace tivra
