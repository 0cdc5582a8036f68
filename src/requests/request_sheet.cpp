#include "requests/request_sheet.h"

#include "base/date_text.h"
#include "base/decimal_round.h"
#include "base/text_cleaning.h"
#include "base/xbase_format.h"
#include "domain/agenda_codes.h"
#include "requests/request_sql.h"
#include "ui/controls/picture.h"

namespace tivra {

namespace {

QDate isoDate(const QVariant &v) { return QDate::fromString(v.toString(), Qt::ISODate); }

const PageFont kSmallSerif{QStringLiteral("Times New Roman"), 8};
const PageFont kHeading{QStringLiteral("MS Sans Serif"), 10, true};
const PageFont kHeader{QStringLiteral("MS Sans Serif"), 9};
const PageFont kBody{QStringLiteral("Courier New"), 8};

void sheetHeader(Page &page, const SavedRequest &r, int pageNumber, const QDateTime &now)
{
    page.text(1800, 30, QStringLiteral("Página: ") + QStringLiteral("%1").arg(pageNumber, 3, 10, QLatin1Char('0')),
              kSmallSerif);
    page.text(1800, 70, QStringLiteral("Data: ") + dateToText(now.date()), kSmallSerif);
    page.text(1800, 100, QStringLiteral("Hora: ") + now.time().toString(QStringLiteral("hh:mm:ss")), kSmallSerif);
    page.text(50, 50, QStringLiteral("TIVRA - Apoio às Compras"), kHeading);
    page.text(50, 90, QStringLiteral("Solicitação de Compras"), kHeading);
    page.text(50, 125,
              QStringLiteral("Pauta: ") + r.agenda + u' ' + r.agendaName + QStringLiteral(" Válida até: ")
                  + dateToText(r.agendaEnd),
              kHeader);
    page.text(50, 165, QStringLiteral("Associado: ") + r.storeName + QStringLiteral("     CNPJ:  ") + r.storeCnpj, kHeader);
    page.text(50, 200,
              QStringLiteral("Código: ") + TIRAZEROESQ(r.code.mid(4, 6)) + u'.' + TIRAZEROESQ(r.centralCode)
                  + QStringLiteral("         Emitida em: ") + dateToText(r.date),
              kHeader);
    page.text(50, 240,
              QStringLiteral("Origem:  ") + requestOriginText(r.origin) + QStringLiteral("            Status: ")
                  + requestStatusSheetText(r.status) + QStringLiteral("              Total R$ ")
                  + transform(r.total, QStringLiteral("@E 9,999,999.99")) + QStringLiteral("             Núm de Items: ")
                  + transform(r.items, QStringLiteral("999999")),
              kHeader);
    page.line(50, 290, 2000, 290);
    page.line(50, 330, 2000, 330);
    const QList<QPair<double, QString>> titles = {{50, QStringLiteral("Produto")}, {1050, QStringLiteral("Preço")},
                                                  {1250, QStringLiteral("Qtde")}, {1500, QStringLiteral("Total")},
                                                  {1730, QStringLiteral("Status")}};
    for (const auto &[x, title] : titles)
        page.text(x, 290, title, kSmallSerif);
}

} // namespace

SavedRequest loadSavedRequest(db::Connection &c, const QString &code)
{
    SavedRequest r;
    const auto head = requests_sql::rows(
        c,
        QStringLiteral("SELECT CODIGO, CCDTIV, CCDFIC, CCDLIS, DATA, IFNULL(ORIGEM, 0), IFNULL(STATUS, 0), "
                       "IFNULL(NITEMS, 0), IFNULL(NITEMSA, 0), IFNULL(TOTAL, 0) FROM solicit WHERE CODIGO = ?"),
        {code});
    if (head.isEmpty())
        return r;
    const QVariantList &h = head.first();
    r.found = true;
    r.code = h.at(0).toString().trimmed();
    r.centralCode = h.at(1).toString().trimmed();
    r.store = h.at(2).toString().trimmed();
    r.agenda = h.at(3).toString().trimmed();
    r.date = isoDate(h.at(4));
    r.origin = h.at(5).toInt();
    r.status = h.at(6).toInt();
    r.items = h.at(7).toInt();
    r.analysed = h.at(8).toInt();
    r.total = h.at(9).toDouble();
    const auto store = requests_sql::rows(c, QStringLiteral("SELECT RAZAO, FANTASIA, CNPJ FROM lojas WHERE CODIGO = ?"),
                                          {r.store});
    if (!store.isEmpty()) {
        r.storeName = store.first().at(0).toString().trimmed();
        r.storeTradeName = store.first().at(1).toString().trimmed();
        r.storeCnpj = store.first().at(2).toString().trimmed();
    }
    const auto agenda = requests_sql::rows(c, QStringLiteral("SELECT DESCRI, DATAFIM FROM lista WHERE CODIGO = ?"),
                                           {r.agenda});
    if (!agenda.isEmpty()) {
        r.agendaName = agenda.first().at(0).toString().trimmed();
        r.agendaEnd = isoDate(agenda.first().at(1));
    }
    const auto items = requests_sql::rows(
        c,
        QStringLiteral("SELECT i.CCDITIV, i.CCDPROD, i.CODUNID, p.DESCR, IFNULL(i.QTDEPED, 0), IFNULL(i.PRECO, 0), "
                       "IFNULL(i.STATUS, 0), IFNULL(i.TIPOENT, 0) FROM itemsol i LEFT JOIN produto p "
                       "ON p.CCDPROD = i.CCDPROD AND p.CODUNID = i.CODUNID WHERE i.CCDSOL = ? "
                       "ORDER BY i.CCDSOL, i.ITEMSEQ, i.TVSITEM"),
        {r.code});
    for (const QVariantList &it : items) {
        SavedRequestItem line;
        line.centralItem = it.at(0).toString().trimmed();
        line.product = it.at(1).toString().trimmed();
        line.unit = it.at(2).toString().trimmed();
        line.description = it.at(3).toString().trimmed();
        line.quantity = it.at(4).toDouble();
        line.price = it.at(5).toDouble();
        line.status = it.at(6).toInt();
        line.delivery = it.at(7).toInt();
        r.lines << line;
    }
    return r;
}

PageDocument requestSheet(const SavedRequest &r, const QDateTime &now)
{
    PageDocument doc(QStringLiteral("Solicitação de Compras"));
    int pageNumber = 1;
    Page *page = &doc.addPage();
    sheetHeader(*page, r, pageNumber, now);
    double y = 342;
    DecimalSum total;
    for (const SavedRequestItem &item : r.lines) {
        const double amount = roundHalfAway(item.price * item.quantity, 2);
        page->text(50, y, PRD_COD_ABREV(item.product, item.unit) + u' ' + item.description.left(60), kBody);
        page->text(1050, y, transform(item.price, QStringLiteral("@E 999,999.99")), kBody);
        page->text(1250, y, transform(item.quantity, QStringLiteral("999999")), kBody);
        page->text(1500, y, transform(amount, QStringLiteral("@E 9,999,999.99")), kBody);
        page->text(1730, y, QString::number(item.status), kBody);
        total.add(amount);
        y += 45;
        if (y + 45 >= 2800) {
            page->line(50, y, 200, y);
            page->text(50, y, QStringLiteral("Continua Página: ") + QStringLiteral("%1").arg(pageNumber + 1, 3), kBody);
            page = &doc.addPage();
            sheetHeader(*page, r, ++pageNumber, now);
            y = 340;
        }
    }
    page->line(50, y, 2000, y);
    page->text(900, y, QStringLiteral("Total R$: "), kBody);
    page->text(1100, y, transform(total.value(2), QStringLiteral("@E 9,999,999.99")), kBody);
    return doc;
}

} // namespace tivra
