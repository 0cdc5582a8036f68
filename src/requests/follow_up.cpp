/*
 * Builds the SQL and bound values for the follow-up lists and reads item events, requested brands
 * and item invoices. followUpStatus, followUpOrigin and followUpItemStatus map the window's combo
 * choices to codes, where -1 means no condition. requestListQuery and itemListQuery append one
 * clause and push one value per active choice, which keeps the SQL and params in step.
 * itemInvoices builds on itemEvents, and the cell helpers format fetched rows for the form's
 * grids.
 */
#include "requests/follow_up.h"

#include "base/xbase_format.h"
#include "data/catalogue/key_match.h"
#include "data/db/stored_date.h"
#include "domain/agenda_codes.h"
#include "domain/request_status.h"
#include "requests/request_sql.h"
#include "base/picture.h"

namespace tivra {

int followUpStatus(int statusChoice)
{
    return requestStatusOfChoice(statusChoice);
}

int followUpOrigin(int originChoice)
{
    const auto origins = requestOriginFilter();
    // Choice 1 maps to the first origin filter entry, so choice 2 gives origins[1].first. Choice 0
    // or any out-of-range choice gives -1, and no origin clause is added.
    return originChoice >= 1 && originChoice <= origins.size() ? origins.at(originChoice - 1).first : -1;
}

int followUpItemStatus(int itemChoice)
{
    // Choices 1 to 10 map to statuses 0 to 9, so choice 9 selects status 8; any other choice gives
    // -1.
    return itemChoice >= 1 && itemChoice <= 10 ? itemChoice - 1 : -1;
}

FollowUpQuery requestListQuery(const db::Connection &c, const FollowUpFilter &filter)
{
    FollowUpQuery q;
    // The constant "WHERE 1 = 1" lets every filter append " AND ..." without tracking which clause
    // comes first.
    q.sql = QStringLiteral(
        "SELECT s.CODIGO, s.CCDTIV, s.CCDFIC, s.DATA, s.TOTAL, s.NITEMS, s.NITEMSA, s.OBSERV, s.DTIMPORT, "
        "s.HORIMPOR, s.USERIMPO, IFNULL(s.ORIGEM, 0), ")
        + requestStatusSql(QStringLiteral("s"))
        + QStringLiteral(", IFNULL(s.SITUACAO, 0), l.FANTASIA FROM solicit s JOIN lojas l ON l.CODIGO = s.CCDFIC WHERE 1 = 1");
    if (!filter.store.isEmpty()) {
        q.sql += QStringLiteral(" AND s.CCDFIC = ?");
        q.params << filter.store;
    }
    // A single value is bound for the clause that requestStatusIs returns.
    if (const int status = followUpStatus(filter.statusChoice); status >= 0) {
        q.sql += QStringLiteral(" AND ") + requestStatusIs(QStringLiteral("s"));
        q.params << status;
    }
    if (const int origin = followUpOrigin(filter.originChoice); origin >= 0) {
        q.sql += QStringLiteral(" AND IFNULL(s.ORIGEM, 0) = ?");
        q.params << origin;
    }
    if (!filter.brand.isEmpty()) {
        // EXISTS yields each request once, however many of its items have a product of the brand.
        q.sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM itemsol i JOIN produto p ON PADR(p.CCDPROD, 7) || PADR(p.CODUNID, 3) = PADR(i.CCDPROD, 7) || PADR(i.CODUNID, 3) AND p.CCDPROD = i.CCDPROD "
                                "AND p.CODUNID = i.CODUNID WHERE ")
                 + keyMatch(c, "itemsol", {"CCDSOL"}, {"s.CODIGO"}, "i")
                 + QStringLiteral("i.CCDSOL = s.CODIGO AND p.CCDMARCA = ?)");
        q.params << filter.brand;
    }
    // sr_recno breaks ties, so among requests with the same date or central code the latest stored
    // comes first.
    q.sql += filter.newestCentralFirst ? QStringLiteral(" ORDER BY s.CCDTIV DESC, s.sr_recno DESC")
                                       : QStringLiteral(" ORDER BY s.DATA DESC, s.sr_recno DESC");
    return q;
}

FollowUpQuery itemListQuery(const db::Connection &c, const QString &request, const FollowUpFilter &filter)
{
    // Items whose product row is missing are listed too, with an empty description: they count
    // in the request's items and their events and invoices must stay reachable.
    FollowUpQuery q;
    // The unit price divides PRECO by the product's pack quantity when that is positive, for
    // example 24.00 with QTDE 12 gives 2.00; otherwise it is PRECO itself. The sequence column
    // joins ITEMSEQ and TVSITEM, with a null taken as empty.
    q.sql = QStringLiteral(
        "SELECT i.CCDITIV, p.DESCR, i.QTDEPED, i.PRECO, i.PRECO * i.QTDEPED, "
        "CASE WHEN p.QTDE > 0 THEN i.PRECO / p.QTDE ELSE i.PRECO END, IFNULL(i.STATUS, 0), i.CCDANA, "
        "IFNULL(i.ITEMSEQ, '') || IFNULL(i.TVSITEM, ''), i.CCDTIV, i.ITEMSEQ, i.CCDPROD "
        "FROM itemsol i LEFT JOIN produto p ON PADR(p.CCDPROD, 7) || PADR(p.CODUNID, 3) = PADR(i.CCDPROD, 7) || PADR(i.CODUNID, 3) AND p.CCDPROD = i.CCDPROD AND p.CODUNID = i.CODUNID WHERE ")
            + keyMatch(c, "itemsol", {"CCDSOL"}, {"?1"}, "i")
            + QStringLiteral("i.CCDSOL = ?1");
    // ?1 names one value, pushed once here, that serves both the keyMatch text and the equality.
    q.params << request;
    if (!filter.brand.isEmpty()) {
        // Under the LEFT JOIN, an item without a product row has a null CCDMARCA, so it drops out
        // once a brand is chosen.
        q.sql += QStringLiteral(" AND p.CCDMARCA = ?");
        q.params << filter.brand;
    }
    if (const int status = followUpItemStatus(filter.itemChoice); status >= 0) {
        q.sql += QStringLiteral(" AND IFNULL(i.STATUS, 0) = ?");
        q.params << status;
    }
    q.sql += QStringLiteral(" ORDER BY i.CCDSOL, i.ITEMSEQ, i.TVSITEM");
    return q;
}

QList<FollowUpEvent> itemEvents(db::Connection &c, const QString &centralRequest, const QString &centralItem)
{
    QList<FollowUpEvent> out;
    // A blank central request means the item has no central coding yet, so no query runs and the
    // list is empty.
    if (centralRequest.trimmed().isEmpty())
        return out;
    const auto rows = requests_sql::rows(
        c,
        QStringLiteral("SELECT TIPO_REG, IFNULL(TIPOENT, 0), DTALTER, HORALTER, QTDE, CCDNFE, CCDNFS, CDOCUM, CCDFICT "
                       "FROM itemana WHERE ")
            + keyMatch(c, "itemana", {"CCDSOL", "CCDISOL"}, {"?1", "?2"})
            + QStringLiteral("CCDSOL = ?1 AND CCDISOL = ?2 ORDER BY CCDSOL, CCDISOL, CODIGO"),
        {centralRequest, centralItem});
    for (const QVariantList &r : rows) {
        FollowUpEvent e;
        e.type = r.at(0).toString();
        // The text comes from the type and TIPOENT, with a null TIPOENT read as 0.
        e.text = TIPODESCRICAO(e.type, r.at(1).toInt());
        e.date = storedDate(r.at(2));
        e.time = r.at(3).toString();
        e.quantity = r.at(4).toDouble();
        e.inInvoice = r.at(5).toString();
        e.outInvoice = r.at(6).toString();
        e.document = r.at(7).toString();
        e.destination = r.at(8).toString();
        out << e;
    }
    return out;
}

QList<QPair<QString, QString>> requestedBrands(db::Connection &c)
{
    QList<QPair<QString, QString>> out;
    // Every item's product is read once; the brands are few.
    const auto rows = requests_sql::rows(
        c, QStringLiteral("SELECT m.DESCRI, m.CODIGO FROM marcas m WHERE m.CODIGO IN (SELECT p.CCDMARCA FROM itemsol i "
                          "JOIN produto p ON PADR(p.CCDPROD, 7) || PADR(p.CODUNID, 3) = PADR(i.CCDPROD, 7) || PADR(i.CODUNID, 3) AND p.CCDPROD = i.CCDPROD AND p.CODUNID = i.CODUNID) ORDER BY m.DESCRI, m.CODIGO"));
    for (const QVariantList &r : rows)
        out.append({r.at(0).toString().trimmed(), r.at(1).toString().trimmed()});
    return out;
}

QList<InvoiceChoice> itemInvoices(db::Connection &c, const QString &store, const QString &centralRequest,
                                  const QString &centralItem)
{
    QList<InvoiceChoice> out;
    for (const FollowUpEvent &e : itemEvents(c, centralRequest, centralItem)) {
        // Only "VE" events, compared after trimming and ignoring case, name an outgoing invoice.
        if (e.type.trimmed().compare(QLatin1String("VE"), Qt::CaseInsensitive) != 0)
            continue;
        // The invoice code is the first six characters of CCDNFS; a blank code is skipped without
        // a query.
        const QString code = e.outInvoice.left(6);
        if (code.trimmed().isEmpty())
            continue;
        // The lookup is limited to the given store, so an invoice of another store is skipped; one
        // query runs per event.
        const auto found = requests_sql::rows(
            c, QStringLiteral("SELECT CODIGO, DATA, DOCUM FROM nfsaida WHERE CODIGO = ? AND CCDFIC = ?"), {code, store});
        if (found.isEmpty())
            continue;
        out << InvoiceChoice{found.first().at(0).toString().trimmed(),
                             storedDate(found.first().at(1)),
                             found.first().at(2).toString().trimmed()};
    }
    return out;
}

// "8 - Nota Fiscal Emitida", as the item status choice above the grid names it; a code the
// rule does not know shows as it is.
static QString itemStatusCell(int status)
{
    // An empty text means the status has no filter entry, so its number is shown instead.
    const QString text = itemStatusFilterText(status);
    return text.isEmpty() ? QString::number(status) : text;
}

QStringList followUpItemCells(const QVariantList &r, FollowUpItemColumn first, FollowUpItemColumn last)
{
    // Nine cells: the caller's first column, the fixed columns from description to CCDANA, then
    // the caller's last column.
    return {r.at(first).toString().trimmed(), r.at(ItDescricao).toString().trimmed(),
            transform(r.at(ItQtde).toDouble(), QStringLiteral("999999")),
            transform(r.at(ItPreco).toDouble(), QStringLiteral("@E 999,999,999.99")),
            transform(r.at(ItSubtotal).toDouble(), QStringLiteral("@E 99,999,999.99")),
            transform(r.at(ItUnitario).toDouble(), QStringLiteral("@E 99,999,999.99")),
            itemStatusCell(r.at(ItStatus).toInt()), r.at(ItCcdana).toString().trimmed(),
            r.at(last).toString().trimmed()};
}

QStringList followUpEventCells(const FollowUpEvent &e, const QString &text)
{
    // Eight cells, in the order of the event grid's headings; an invalid date shows as an empty
    // cell.
    return {text, e.date.isValid() ? dateToText(e.date) : QString(), e.time.trimmed(), numberToText(e.quantity),
            e.inInvoice.trimmed(), e.outInvoice.trimmed(), e.document.trimmed(), e.destination.trimmed()};
}

} // namespace tivra
