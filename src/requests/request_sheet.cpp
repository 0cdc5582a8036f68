/*
 * Loads one saved request and prints it as a request sheet. loadSavedRequest reads the header row
 * from solicit, then the store from lojas and the agenda from lista by the codes just read. When
 * asked, it also reads the items through savedRequestItems. savedRequestItem turns one flat row
 * into an item by column position, so the two functions depend on the same column order.
 * printRequestSheet draws sheetHeader on each page, then the item lines and the total.
 * requestSheet prints onto a TPrinter whose presenter copies the finished pages into the returned
 * document.
 */
#include "requests/request_sheet.h"

#include "data/catalogue/key_match.h"
#include "base/date_text.h"
#include "base/decimal_round.h"
#include "base/text_cleaning.h"
#include "base/xbase_format.h"
#include "data/db/stored_date.h"
#include "domain/agenda_codes.h"
#include "reports/printer.h"
#include "reports/prn_functions.h"
#include "requests/request_sql.h"
#include "base/picture.h"

namespace tivra {

namespace {

// Sets a font that is never italic.
void font(PrinterBase &printer, const QString &name, double points, bool bold = false)
{
    PRNSETFONT(name, points, bold, false, &printer);
}

// Draws everything above the item lines at fixed heights. The page number is zero-padded to three
// digits, so page 2 prints 002. The code shows characters 5 to 10 of the request code, a dot, then
// the central code. The column titles sit on the rule at 290, and Courier 8 is left set for the
// items.
void sheetHeader(PrinterBase &p, const SavedRequest &r, int pageNumber, const QDateTime &now)
{
    const QString serif = QStringLiteral("Times New Roman"), sans = QStringLiteral("MS Sans Serif");
    font(p, serif, 8);
    PRNSAY(1800, 30, QStringLiteral("Página: ") + QStringLiteral("%1").arg(pageNumber, 3, 10, QLatin1Char('0')), &p);
    PRNSAY(1800, 70, QStringLiteral("Data: ") + dateToText(now.date()), &p);
    PRNSAY(1800, 100, QStringLiteral("Hora: ") + now.time().toString(QStringLiteral("hh:mm:ss")), &p);
    font(p, sans, 10, true);
    PRNSAY(50, 50, QStringLiteral("TIVRA - Apoio às Compras"), &p);
    PRNSAY(50, 90, QStringLiteral("Solicitação de Compras"), &p);
    font(p, sans, 9);
    PRNSAY(50, 125,
           QStringLiteral("Pauta: ") + r.agenda + u' ' + r.agendaName + QStringLiteral(" Válida até: ") + dateToText(r.agendaEnd),
           &p);
    PRNSAY(50, 165, QStringLiteral("Associado: ") + r.storeName + QStringLiteral("     CNPJ:  ") + r.storeCnpj, &p);
    PRNSAY(50, 200,
           QStringLiteral("Código: ") + TIRAZEROESQ(r.code.mid(4, 6)) + u'.' + TIRAZEROESQ(r.centralCode)
               + QStringLiteral("         Emitida em: ") + dateToText(r.date),
           &p);
    PRNSAY(50, 240,
           QStringLiteral("Origem:  ") + requestOriginText(r.origin) + QStringLiteral("            Status: ")
               + requestStatusSheetText(r.status) + QStringLiteral("              Total R$ ")
               + transform(r.total, QStringLiteral("@E 9,999,999.99")) + QStringLiteral("             Núm de Items: ")
               + transform(r.items, QStringLiteral("999999")),
           &p);
    font(p, serif, 8);
    POELINE(p.canvas(), 290, 50, 2000);
    POELINE(p.canvas(), 330, 50, 2000);
    const QList<QPair<double, QString>> titles = {{50, QStringLiteral("Produto")}, {1050, QStringLiteral("Preço")},
                                                  {1250, QStringLiteral("Qtde")}, {1500, QStringLiteral("Total")},
                                                  {1730, QStringLiteral("Status")}};
    for (const auto &[x, title] : titles)
        PRNSAY(x, 290, title, &p);
    font(p, QStringLiteral("Courier New"), 8);
}

} // namespace

// The columns selected here are read by position 0 to 7 in savedRequestItem, so both must change
// together. Items come in item sequence.
db::FlatRows savedRequestItems(db::Connection &c, const QString &code)
{
    return requests_sql::flatRows(
        c,
        QStringLiteral("SELECT i.CCDITIV, i.CCDPROD, i.CODUNID, p.DESCR, IFNULL(i.QTDEPED, 0), IFNULL(i.PRECO, 0), "
                       "IFNULL(i.STATUS, 0), IFNULL(i.TIPOENT, 0) FROM itemsol i LEFT JOIN produto p "
                       "ON PADR(p.CCDPROD, 7) || PADR(p.CODUNID, 3) = PADR(i.CCDPROD, 7) || PADR(i.CODUNID, 3) AND p.CCDPROD = i.CCDPROD AND p.CODUNID = i.CODUNID WHERE ")
            + keyMatch(c, "itemsol", {"CCDSOL"}, {"?1"}, "i")
            + QStringLiteral("i.CCDSOL = ?1 ORDER BY i.CCDSOL, i.ITEMSEQ, i.TVSITEM"),
        {code});
}

SavedRequestItem savedRequestItem(const db::FlatRows &items, qsizetype row)
{
    SavedRequestItem line;
    line.centralItem = items.value(row, 0).toString().trimmed();
    line.product = items.value(row, 1).toString().trimmed();
    line.unit = items.value(row, 2).toString().trimmed();
    line.description = items.value(row, 3).toString().trimmed();
    line.quantity = items.value(row, 4).toDouble();
    line.price = items.value(row, 5).toDouble();
    line.status = items.value(row, 6).toInt();
    line.delivery = items.value(row, 7).toInt();
    return line;
}

// When no row has `code`, the result keeps found false and every other field at its default. A
// missing store or agenda only leaves its own fields empty. Items are read by the trimmed code
// taken from the row.
SavedRequest loadSavedRequest(db::Connection &c, const QString &code, bool withLines)
{
    SavedRequest r;
    const auto head = requests_sql::rows(
        c,
        QStringLiteral("SELECT CODIGO, CCDTIV, CCDFIC, CCDLIS, DATA, IFNULL(ORIGEM, 0), ") + requestStatusSql()
            + QStringLiteral(", IFNULL(NITEMS, 0), IFNULL(NITEMSA, 0), IFNULL(TOTAL, 0) FROM solicit WHERE CODIGO = ?"),
        {code});
    if (head.isEmpty())
        return r;
    const QVariantList &h = head.first();
    r.found = true;
    r.code = h.at(0).toString().trimmed();
    r.centralCode = h.at(1).toString().trimmed();
    r.store = h.at(2).toString().trimmed();
    r.agenda = h.at(3).toString().trimmed();
    r.date = storedDate(h.at(4));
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
        r.agendaEnd = storedDate(agenda.first().at(1));
    }
    if (withLines) {
        const db::FlatRows items = savedRequestItems(c, r.code);
        r.lines.reserve(items.size());
        for (qsizetype i = 0; i < items.size(); ++i)
            r.lines << savedRequestItem(items, i);
    }
    return r;
}

// Item lines start at 342 and go 45 apart. After each line, the page breaks when the next line
// would reach 2800. Tracing it, the 54th line lands at 2727, y becomes 2772, and 2817 ≥ 2800, so
// the break happens there. The printed total is the sum of rounded item amounts, not the stored
// total shown in the header.
void printRequestSheet(const SavedRequest &r, const QDateTime &now, PrinterBase &p)
{
    PRNNEW(std::nullopt, PagePen{1}, true, &p, QStringLiteral("Solicitação de Compras"));
    int pageNumber = 1;
    sheetHeader(p, r, pageNumber, now);
    double y = 342;
    DecimalSum total;
    for (const SavedRequestItem &item : r.lines) {
        const double amount = roundHalfAway(item.price * item.quantity, 2);
        PRNSAY(50, y, PRD_COD_ABREV(item.product, item.unit) + u' ' + item.description.left(60), &p);
        PRNSAY(1050, y, transform(item.price, QStringLiteral("@E 999,999.99")), &p);
        PRNSAY(1250, y, transform(item.quantity, QStringLiteral("999999")), &p);
        PRNSAY(1500, y, transform(amount, QStringLiteral("@E 9,999,999.99")), &p);
        PRNSAY(1730, y, QString::number(item.status), &p);
        total.add(amount);
        y += 45;
        // The test also runs after the last item, so the total can end up alone on a new page.
        if (y + 45 >= 2800) {
            POELINE(p.canvas(), y, 50, 200);
            PRNSAY(50, y, QStringLiteral("Continua Página: ") + QStringLiteral("%1").arg(pageNumber + 1, 3), &p);
            p.EndPage();
            p.StartPage();
            sheetHeader(p, r, ++pageNumber, now);
            y = 340;
        }
    }
    POELINE(p.canvas(), y, 50, 2000);
    PRNSAY(900, y, QStringLiteral("Total R$: "), &p);
    PRNSAY(1100, y, transform(total.value(2), QStringLiteral("@E 9,999,999.99")), &p);
    PRNEND(false, true, &p);
}

PageDocument requestSheet(const SavedRequest &r, const QDateTime &now)
{
    // The printer exists only for this call. The presenter captures `shown` by reference, and that
    // copy is what is returned.
    TPrinter printer;
    PageDocument shown;
    printer.presenter = [&shown](const PageDocument &doc) { shown = doc; };
    printRequestSheet(r, now, printer);
    return shown;
}

} // namespace tivra
