/*
 * Collects the requests of a period and draws them on a printer as a paged list, with a grand
 * total. requestReportRows reads the request rows with one bound query and, when items are wanted,
 * runs a second query for each request. printRequestReport hands those rows to a short-lived
 * Drawing, which holds the choice, the header and the printer by reference. Drawing keeps the page
 * number and the current height nLine_ from one page header to the next. AvancaLinha is the only
 * place that breaks a page, and it redraws the header through Cabecalho. Money is summed with
 * DecimalSum and taken at two decimals.
 */
#include "requests/request_report.h"

#include "data/catalogue/key_match.h"
#include "base/clock.h"
#include "base/decimal_round.h"
#include "base/text_cleaning.h"
#include "base/xbase_format.h"
#include "data/db/stored_date.h"
#include "domain/agenda_codes.h"
#include "reports/list_helpers.h"
#include "reports/printer.h"
#include "reports/prn_functions.h"
#include "reports/report_footer.h"
#include "requests/request_sql.h"
#include "base/picture.h"

namespace tivra {

namespace {

// The lowest height a line may reach, in the printer's units. The continuation rule and note are
// drawn on it when a page is closed.
constexpr double kBottom = 2770;

// Pagina_ and nLine_ carry on from one call to the next and run never resets them, so one Drawing
// draws one report. printRequestReport builds a new one for each call.
class Drawing
{
public:
    Drawing(const RequestReportChoice &choice, const RequestReportHeader &header, PrinterBase &printer)
        : choice_(choice), header_(header), printer_(printer)
    {
    }

    // Without items, each request prints one line and its stored total counts toward the grand
    // total. With items, a request prints only when it has at least one item. The grand total then
    // adds the sum of its listed items instead of its stored total.
    double run(const QList<RequestReportRequest> &requests)
    {
        PRNNEW(std::nullopt, PagePen{1}, true, &printer_, QStringLiteral("Relatório de Solicitações de Compra"));
        Cabecalho();
        DecimalSum grand;
        for (const RequestReportRequest &r : requests) {
            if (!choice_.withItems) {
                PoeSolicitacao(r);
                grand.add(r.total);
                continue;
            }
            DecimalSum sum;
            // The request line is drawn just before its first item. A request with no items of the
            // chosen status therefore leaves no trace on the page.
            bool printed = false;
            for (const RequestReportItem &item : r.items) {
                if (!printed)
                    PoeSolicitacao(r);
                printed = true;
                const QString description = item.description.trimmed();
                say(90, PRD_COD_ABREV(item.product, item.unit));
                say(290, description.left(60));
                say(1270, transform(item.quantity, QStringLiteral("999999")));
                say(1470, transform(item.price, QStringLiteral("@e 999,999.99")));
                // The status column is shown only when every status is listed. When one status is
                // chosen, every line would show the same text.
                if (choice_.itemStatus < 0)
                    say(1770, DASTATUSITEM(item));
                AvancaLinha();
                // A description longer than 60 characters continues on a second line at the same
                // column. For example, 75 characters print 60, then the last 15 below.
                if (description.size() > 60) {
                    say(290, description.mid(60));
                    AvancaLinha();
                }
                // Each amount is rounded half away from zero to cents before it is added. The
                // request sum is therefore the sum of rounded amounts.
                sum.add(roundHalfAway(item.quantity * item.price, 2));
            }
            if (printed) {
                POELINE(printer_.canvas(), nLine_, 50, 2050);
                nLine_ += 10;
                grand.add(sum.value(2));
            }
        }
        AvancaLinha();
        const double total = grand.value(2);
        // Nothing is printed when the total is zero or the period's first and last dates are
        // equal. The return value follows the same test, so the caller then gets 0.
        const bool printTotal = total != 0 && choice_.first != choice_.last;
        if (printTotal) {
            // The label is italic and the amount bold, keeping the current font's name.
            PRNSETFONT(printer_.canvas().font.name, std::nullopt, false, true, &printer_);
            say(590, QStringLiteral("Total Geral R$"));
            PRNSETFONT(printer_.canvas().font.name, std::nullopt, true, false, &printer_);
            say(770, transform(total, QStringLiteral("@E 999,999,999.99"), 2));
            AvancaLinha();
        }
        PRNRODAPE(&nLine_, &printer_);
        PRNEND(false, true, &printer_);
        return printTotal ? total : 0;
    }

private:
    void say(double x, const QString &text) { PRNSAY(x, nLine_, text, &printer_); }

    // The origin column appears only when every origin is listed. With one origin chosen,
    // Cabecalho names it once in the header instead.
    void PoeSolicitacao(const RequestReportRequest &r)
    {
        PRNSETFONT(QStringLiteral("Arial"), 9, false, std::nullopt, &printer_);
        say(70, TIRAZEROESQ(r.code.mid(4)));
        PRNSETFONT(QStringLiteral("Courier New"), 8, std::nullopt, std::nullopt, &printer_);
        say(270, dateToText(r.date));
        say(570, transform(r.total, QStringLiteral("@E 999,999.99")));
        if (choice_.origin < 0)
            say(870, DAORIGEM(r.origin));
        AvancaLinha();
    }

    // Moves down by `step`, and closes the page when one more line of that step would pass
    // kBottom. For example, at 2700 a step of 40 gives 2740, and 2780 > 2770, so the page breaks.
    // The font is saved and restored because Cabecalho leaves its own font behind.
    void AvancaLinha(double step = 40)
    {
        nLine_ += step;
        if (nLine_ + step <= kBottom)
            return;
        const PageFont kept = printer_.canvas().font;
        POELINE(printer_.canvas(), kBottom, 50, 2200);
        PRNSETFONT(QStringLiteral("Times New Roman"), 7, false, std::nullopt, &printer_);
        // The next page number is padded with spaces to three places, while the header pads with
        // zeros.
        PRNSAY(50, kBottom, QStringLiteral("Continua Página: ") + QStringLiteral("%1").arg(Pagina_ + 1, 3), &printer_);
        printer_.EndPage();
        printer_.StartPage();
        Cabecalho();
        PRNSETFONT(kept.name, kept.points, kept.bold, kept.italic, &printer_);
    }

    // Draws the page header and starts the page: the page number goes up by one, then the fixed
    // lines are drawn. The store line and the single-origin line are added only when they apply.
    // The column titles sit between two rules, and Courier 8 is left set for the rows.
    void Cabecalho()
    {
        ++Pagina_;
        const QDateTime now = clock::now();
        PRNSETFONT(QStringLiteral("Times New Roman"), 8, false, false, &printer_);
        PRNSAY(1800, 50, QStringLiteral("Página: ") + QStringLiteral("%1").arg(Pagina_, 3, 10, QLatin1Char('0')), &printer_);
        PRNSAY(1800, 90, QStringLiteral("Data: ") + dateToText(now.date()), &printer_);
        PRNSAY(1800, 140, QStringLiteral("Hora: ") + now.time().toString(QStringLiteral("hh:mm:ss")), &printer_);
        PRNSETFONT(QStringLiteral("Arial"), 14, true, false, &printer_);
        PRNSAY(50, 50, header_.tradeName, &printer_);
        PRNSETFONT(QStringLiteral("MS Sans Serif"), 11, true, false, &printer_);
        PRNSAY(50, 110, QStringLiteral("RELATÓRIO DE SOLICITAÇÕES DE COMPRA"), &printer_);
        PRNSETFONT(QStringLiteral("Times New Roman"), 10, false, false, &printer_);
        PRNSAY(50, 170, QStringLiteral("Período de ") + dateToText(choice_.first) + QStringLiteral(" à ") + dateToText(choice_.last),
               &printer_);
        // The optional store and origin lines below each push the column titles down by 40.
        nLine_ = 210;
        if (!header_.storeText.isEmpty()) {
            PRNSETFONT(QStringLiteral("Arial"), 9, false, true, &printer_);
            say(50, header_.storeText);
            nLine_ += 40;
        }
        if (choice_.origin >= 0) {
            PRNSETFONT(QStringLiteral("Arial"), 8, std::nullopt, true, &printer_);
            say(50, QStringLiteral("Origem: ") + DAORIGEM(choice_.origin));
            nLine_ += 40;
        }
        PRNSETFONT(QStringLiteral("Times New Roman"), 7, std::nullopt, true, &printer_);
        say(50, QStringLiteral("Informações geradas em: ") + dateToText(header_.statementDate) + QStringLiteral(" às ")
                    + header_.statementTime);
        nLine_ += 40;
        POELINE(printer_.canvas(), nLine_, 50, 2050);
        nLine_ += 5;
        PRNSETFONT(QStringLiteral("Times New Roman"), 7, false, true, &printer_);
        say(70, QStringLiteral("Código"));
        say(270, QStringLiteral("Data"));
        say(570, QStringLiteral("Total"));
        if (choice_.origin < 0)
            say(870, QStringLiteral("Origem"));
        nLine_ += 35;
        POELINE(printer_.canvas(), nLine_, 50, 2050);
        nLine_ += 10;
        nBaseLN_ = nLine_;
        PRNSETFONT(QStringLiteral("Courier New"), 8, false, false, &printer_);
    }

    const RequestReportChoice &choice_;
    const RequestReportHeader &header_;
    PrinterBase &printer_;
    // Starts at 0 and becomes 1 in the first Cabecalho.
    int Pagina_ = 0;
    double nLine_ = 0;
    double nBaseLN_ = 450;
};

} // namespace

QString DASTATUSITEM(const RequestReportItem &item)
{
    // Delivery at the store takes precedence over whatever status the item has.
    return item.delivery == DeliveryAtStore ? QStringLiteral("Entregar Mercado") : GETSTATUSITEM(item.status);
}

// The dates are bound as ISO text, and BETWEEN includes both ends. The store and origin filters
// are appended only when chosen, with their values bound in the same order. A null total or origin
// reads as 0. Rows come ordered by code, then record number.
QList<RequestReportRequest> requestReportRows(db::Connection &c, const RequestReportChoice &choice)
{
    QString sql = QStringLiteral("SELECT CODIGO, DATA, IFNULL(TOTAL, 0), IFNULL(ORIGEM, 0) FROM solicit WHERE DATA BETWEEN ? AND ?");
    QVariantList params{choice.first.toString(Qt::ISODate), choice.last.toString(Qt::ISODate)};
    if (!choice.store.isEmpty()) {
        sql += QStringLiteral(" AND CCDFIC = ?");
        params << choice.store;
    }
    if (choice.origin >= 0) {
        sql += QStringLiteral(" AND IFNULL(ORIGEM, 0) = ?");
        params << choice.origin;
    }
    sql += QStringLiteral(" ORDER BY CODIGO, sr_recno");
    QList<RequestReportRequest> out;
    for (const QVariantList &r : requests_sql::rows(c, sql, params)) {
        RequestReportRequest request;
        request.code = r.at(0).toString().trimmed();
        request.date = storedDate(r.at(1));
        request.total = r.at(2).toDouble();
        request.origin = r.at(3).toInt();
        if (choice.withItems) {
            // One item query runs for each request. Its code is bound once as ?1, which both the
            // keyMatch fragment and the CCDSOL test use. A product missing from produto leaves the
            // description empty through the LEFT JOIN.
            QString items = QStringLiteral(
                "SELECT i.CCDPROD, i.CODUNID, p.DESCR, IFNULL(i.QTDEPED, 0), IFNULL(i.PRECO, 0), IFNULL(i.STATUS, 0), "
                "IFNULL(i.TIPOENT, 0) FROM itemsol i LEFT JOIN produto p ON PADR(p.CCDPROD, 7) || PADR(p.CODUNID, 3) = PADR(i.CCDPROD, 7) || PADR(i.CODUNID, 3) AND p.CCDPROD = i.CCDPROD AND p.CODUNID = i.CODUNID "
                "WHERE ")
                + keyMatch(c, "itemsol", {"CCDSOL"}, {"?1"}, "i") + QStringLiteral("i.CCDSOL = ?1");
            QVariantList itemParams{request.code};
            // The status filter is bound after ?1, so it is the second value in itemParams.
            if (choice.itemStatus >= 0) {
                items += QStringLiteral(" AND IFNULL(i.STATUS, 0) = ?");
                itemParams << choice.itemStatus;
            }
            items += QStringLiteral(" ORDER BY i.CCDSOL, i.ITEMSEQ, i.TVSITEM");
            for (const QVariantList &it : requests_sql::rows(c, items, itemParams))
                request.items << RequestReportItem{it.at(0).toString().trimmed(), it.at(1).toString().trimmed(),
                                                   it.at(2).toString(), it.at(3).toDouble(), it.at(4).toDouble(),
                                                   it.at(5).toInt(), it.at(6).toInt()};
        }
        out << request;
    }
    return out;
}

double printRequestReport(const RequestReportChoice &choice, const QList<RequestReportRequest> &requests,
                          const RequestReportHeader &header, PrinterBase &printer)
{
    // The choice and header are held by reference, which lasts only for this call.
    return Drawing(choice, header, printer).run(requests);
}

} // namespace tivra
