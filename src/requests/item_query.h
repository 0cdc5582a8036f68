#pragma once
#include <QString>
#include <QVariantList>

// The list of the agenda's items request entry shows, under its filters. Every text the user
// types is a bound value; LIKE wildcards in it are taken literally.
namespace tivra {

struct ItemFilter
{
    QString agenda;
    QString brand;        // brand code; empty for all
    QString term;         // payment-condition term text; every condition with it matches
    int quotationClass = -1; // -1 for all
    QString description, code, ean;
    QString order = QStringLiteral("a.ccdprod, a.codunid");
};

struct ItemQuery
{
    QString sql;
    QVariantList params;
};

// Columns: codigo, ccdprod, codunid, ccdmarca, preco, preconf, precoan, precovar, ccdlis,
// coduc, classif, ccdpra, numdias, descri, marca, sku, unitario, varvare, varcust, prazo,
// entrega, obser, qtdeped, peso (in that order; see ItemColumn).
// `server`: the statement runs on a database server, whose indexes on fields serve it as it is.
ItemQuery buildItemQuery(const ItemFilter &filter, bool server = false);

enum ItemColumn {
    IcCodigo, IcProduct, IcUnit, IcBrandCode, IcPreco, IcPrecoNf, IcPrecoAn, IcPrecoVar, IcAgenda,
    IcCoduc, IcClassif, IcCondition, IcNumDias, IcDescri, IcMarca, IcSku, IcUnitario, IcVarVare,
    IcVarCust, IcPrazo, IcEntrega, IcObser, IcQtdePed, IcPeso, IcFrete, IcLote
};

} // namespace tivra
