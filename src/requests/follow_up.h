#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// What the request follow-up lists: a store's requests under the chosen status, origin and
// brand, the items of one request, the analysis events of one item, and the invoices its "VE"
// events name. Every choice is a bound value. GUI thread only.
namespace tivra {

namespace db {
class Connection;
}

struct FollowUpFilter
{
    QString store;        // empty: every store
    int statusChoice = 0; // 0 "Todas", 1 "Implantadas", 2 "Enviadas", 3 "Não enviadas"
    int originChoice = 0; // 0 "Todas", then the origin filter's entries in order
    QString brand;        // empty: every brand
    int itemChoice = 0;   // 0 "-- Todos", then statuses 0 to 9
    bool newestCentralFirst = false; // requests by central code, not by date
};

// The request status a status choice selects; -1 for "Todas".
int followUpStatus(int statusChoice);
// The origin code an origin choice selects; -1 for "Todas".
int followUpOrigin(int originChoice);
// The item status an item choice selects; -1 for "-- Todos".
int followUpItemStatus(int itemChoice);

struct FollowUpQuery
{
    QString sql;
    QVariantList params;
};

// Columns: CODIGO, CCDTIV, CCDFIC, DATA, TOTAL, NITEMS, NITEMSA, OBSERV, DTIMPORT, HORIMPOR,
// USERIMPO, ORIGEM, STATUS, SITUACAO, loja; newest first (by date, or by central code).
FollowUpQuery requestListQuery(const db::Connection &c, const FollowUpFilter &filter);
enum FollowUpRequestColumn { RqCodigo, RqCcdtiv, RqCcdfic, RqData, RqTotal, RqNitems, RqNitemsa, RqObserv,
                     RqDtimport, RqHorimpor, RqUserimpo, RqOrigem, RqStatus, RqSituacao, RqLoja };

// Columns: CCDITIV, description, QTDEPED, PRECO, subtotal, unit price, STATUS, CCDANA,
// sequencia, CCDTIV, ITEMSEQ, CCDPROD; in item sequence.
FollowUpQuery itemListQuery(const db::Connection &c, const QString &request, const FollowUpFilter &filter);
enum FollowUpItemColumn { ItCcditiv, ItDescricao, ItQtde, ItPreco, ItSubtotal, ItUnitario, ItStatus, ItCcdana,
                  ItSequencia, ItCcdtiv, ItItemseq, ItCcdprod };

struct FollowUpEvent
{
    QString text; // the event's text
    QString type;
    QDate date;
    QString time;
    double quantity = 0;
    QString inInvoice;  // CCDNFE
    QString outInvoice; // CCDNFS
    QString document;   // CDOCUM
    QString destination; // CCDFICT
};
// The events of the item with that central request and item code; none for an item the
// central has not coded.
QList<FollowUpEvent> itemEvents(db::Connection &c, const QString &centralRequest, const QString &centralItem);

// An item row's cells as the follow-up grids show them, between the columns the window names.
QStringList followUpItemCells(const QVariantList &row, FollowUpItemColumn first, FollowUpItemColumn last);
// An event's cells, its text as the window writes it.
QStringList followUpEventCells(const FollowUpEvent &event, const QString &text);

// "Todas" then every brand of a product some request item asks for, by name: name and code.
QList<QPair<QString, QString>> requestedBrands(db::Connection &c);

struct InvoiceChoice
{
    QString code;
    QDate date;
    QString document;
};
// The store's invoices that the item's "VE" events name (by the first six characters of their
// CCDNFS), in event order.
QList<InvoiceChoice> itemInvoices(db::Connection &c, const QString &store, const QString &centralRequest,
                                  const QString &centralItem);

} // namespace tivra
