/*
 * Reads and prints a store's product listings over a date range. The listings cover requested,
 * cancelled and awaiting request items, and invoice items received with or without a request
 * answering them. productReportRows picks the query by report kind and turns each result into a
 * ProductReportRow; for invoices received for a request, it adds the matching request items as
 * events. printProductReport lays out the columns for the same kind and walks rows and events
 * through index variables that the groups' callbacks reset, test and advance. Any failed read
 * empties the result and clears *ok.
 */
#include "requests/product_follow_up.h"

#include "data/catalogue/key_match.h"
#include "base/decimal_round.h"
#include "data/db/stored_date.h"
#include "reports/list_helpers.h"
#include "reports/t_m_report.h"
#include "requests/request_sql.h"

#include <QColor>

namespace tivra {

namespace {

// Selects invoice items of one store dated within the range. Each item is keyed as CCDNF padded to
// 6 characters followed by ITEMSEQ (CCDNF 123 with ITEMSEQ 01 gives "123   01"), the form
// itemana's CCDNFS holds. `answered` chooses between EXISTS and NOT EXISTS on an itemana row with
// that key. The key is column 5, which the caller binds to find the answers.
QString invoiceItems(const db::Connection &c, bool answered)
{
    return QStringLiteral(
               "SELECT n.DOCUM, n.DATA, p.DESCR, IFNULL(it.QTDE, 0), IFNULL(it.PRECO, 0), PADR(it.CCDNF, 6) || it.ITEMSEQ "
               "FROM itemnfs it JOIN nfsaida n ON ")
           + keyMatch(c, "itemnfs", {"CCDNF"}, {"n.CODIGO"}, "it")
           + QStringLiteral("n.CODIGO = it.CCDNF "
    "LEFT JOIN produto p ON PADR(p.CCDPROD, 7) || PADR(p.CODUNID, 3) = PADR(it.CCDPROD, 7) || PADR(it.CODUNID, 3) AND p.CCDPROD = it.CCDPROD AND p.CODUNID = it.CODUNID "
    "WHERE n.DATA BETWEEN ? AND ? AND n.CCDFIC = ? AND %1 EXISTS (SELECT 1 FROM itemana a "
    "WHERE a.CCDNFS = PADR(it.CCDNF, 6) || it.ITEMSEQ) ORDER BY it.CCDNF, it.ITEMSEQ")
        .arg(answered ? QString() : QStringLiteral("NOT"));
}

} // namespace

QList<ProductReportRow> productReportRows(db::Connection &c, ProductReport kind, const ProductReportChoice &choice,
                                          bool *ok)
{
    // Both ends of the range are bound as ISO date text, and BETWEEN includes both ends.
    const QString first = choice.first.toString(Qt::ISODate), last = choice.last.toString(Qt::ISODate);
    QList<ProductReportRow> out;
    bool good = true;
    // A read that fails must not print as an empty listing.
    const auto read = [&](const QString &sql, const QVariantList &params) {
        bool readOk = false;
        auto rows = requests_sql::rows(c, sql, params, &readOk);
        // Once a read fails, good stays false for every later read.
        good = good && readOk;
        return rows;
    };
    // `code` chooses the first output column: the request code when true, the item sequence when
    // false. Every variant binds the same three values: range start, range end and store.
    const auto requestItems = [&](const QString &extra, const QString &order, bool code) {
        const auto rows = read(
            QStringLiteral("SELECT s.CODIGO, i.ITEMSEQ, s.DATA, p.DESCR, IFNULL(i.QTDEPED, 0), IFNULL(i.PRECO, 0), "
                           "IFNULL(i.STATUS, 0) FROM itemsol i JOIN solicit s ON ")
                + keyMatch(c, "itemsol", {"CCDSOL"}, {"s.CODIGO"}, "i")
                + QStringLiteral("s.CODIGO = i.CCDSOL "
                           "LEFT JOIN produto p ON PADR(p.CCDPROD, 7) || PADR(p.CODUNID, 3) = PADR(i.CCDPROD, 7) || PADR(i.CODUNID, 3) AND p.CCDPROD = i.CCDPROD AND p.CODUNID = i.CODUNID "
                           "WHERE s.DATA BETWEEN ? AND ? AND s.CCDFIC = ?")
                + extra + QStringLiteral(" ORDER BY ") + order,
            {first, last, choice.store});
        for (const QVariantList &r : rows)
            out << ProductReportRow{(code ? r.at(0) : r.at(1)).toString().trimmed(), storedDate(r.at(2)),
                                    r.at(3).toString().trimmed(), r.at(4).toDouble(), r.at(5).toDouble(), r.at(6).toInt(), {}};
    };
    switch (kind) {
    case ProductReport::Requested:
        // For this kind the code column is the item sequence. Rows are ordered by status first,
        // then by request and item.
        requestItems({}, QStringLiteral("IFNULL(i.STATUS, 0), i.CCDSOL, i.ITEMSEQ, i.TVSITEM"), false);
        break;
    case ProductReport::Cancelled:
        // Substituted items, as the listing has always selected.
        requestItems(QStringLiteral(" AND IFNULL(i.STATUS, 0) = 9"), QStringLiteral("i.CCDSOL, i.ITEMSEQ, i.TVSITEM"), true);
        break;
    case ProductReport::Awaiting:
        // p.sr_recno IS NOT NULL keeps only items whose product the LEFT JOIN found; statuses up
        // to 3 count as awaiting.
        requestItems(QStringLiteral(" AND p.sr_recno IS NOT NULL AND IFNULL(i.STATUS, 0) <= 3"),
                     QStringLiteral("s.sr_recno, i.sr_recno"), true);
        break;
    case ProductReport::ReceivedForRequest:
    case ProductReport::ReceivedWithoutRequest: {
        const bool answered = kind == ProductReport::ReceivedForRequest;
        const auto rows = read(invoiceItems(c, answered), {first, last, choice.store});
        for (const QVariantList &r : rows) {
            ProductReportRow row{r.at(0).toString().trimmed(), storedDate(r.at(1)), r.at(2).toString().trimmed(),
                                 r.at(3).toDouble(), r.at(4).toDouble(), 0, {}};
            if (answered) {
                // Reads once per invoice row: the itemana rows answering this item, each joined to
                // the request item whose CCDTIV and CCDITIV it names. An empty CCDSOL never joins.
                const auto events = read(
                    QStringLiteral("SELECT si.sr_recno, si.CCDTIV, s.DATA, IFNULL(si.QTDEPED, 0), IFNULL(si.PRECO, 0) "
                                   "FROM itemana a LEFT JOIN itemsol si ON a.CCDSOL <> '' AND ")
                        + keyMatch(c, "itemsol", {"CCDTIV", "CCDITIV"}, {"a.CCDSOL", "a.CCDISOL"}, "si")
                        + QStringLiteral("si.CCDTIV = a.CCDSOL AND si.CCDITIV = a.CCDISOL LEFT JOIN solicit s ON s.CODIGO = si.CCDSOL "
                                   "WHERE a.CCDNFS = ? ORDER BY a.CCDNFS, a.sr_recno"),
                    {r.at(5)});
                for (const QVariantList &e : events) {
                    ProductReportEvent event;
                    // A null sr_recno means no request item matched; the event then keeps its
                    // defaults, with found false.
                    event.found = !e.at(0).isNull();
                    if (event.found)
                        event = {e.at(1).toString().trimmed(), storedDate(e.at(2)), e.at(3).toDouble(), e.at(4).toDouble(), true};
                    row.events << event;
                }
            }
            out << row;
        }
        break;
    }
    }
    if (ok)
        *ok = good;
    return good ? out : QList<ProductReportRow>();
}

bool printProductReport(ProductReport kind, const QList<ProductReportRow> &rows, ReportWindow *window, PrinterBase *printer,
                        TMReport **running)
{
    TMReport report(window, printer);
    // `running` exposes the local report to the caller only while Run is under way. It is cleared
    // afterwards because the report ends with this function.
    if (running)
        *running = &report;
    int at = 0;
    int event = 0;
    // Columns read the current row through `at`, and events through `event`. These references to
    // locals hold only until Run returns.
    const auto row = [&rows, &at]() -> const ProductReportRow & { return rows.at(at); };
    auto *group = new TMRptGroup(
        report, nullptr, [&at](TMRptGroup &) { at = 0; }, [&rows, &at](TMRptGroup &) { return at < rows.size(); }, {},
        [&at](TMRptGroup &) { ++at; });
    // col makes a column of the outer group; its last argument marks the column as summed.
    const auto col = [group](double x, const char *heading, std::function<QVariant()> value, const QString &picture = {},
                             bool sum = false) {
        return new TMColumn(*group, x, QString::fromUtf8(heading), std::move(value), picture, 0, sum);
    };
    const QString date = QStringLiteral("//");
    const QString money = QStringLiteral("@E 999,999.99");
    switch (kind) {
    case ProductReport::Requested:
        col(55, "Item", [&] { return QVariant(row().code); });
        col(150, "Data", [&] { return QVariant(row().date); }, date);
        col(350, "Descricao", [&] { return QVariant(row().description); });
        col(1150, "Qtde", [&] { return QVariant(row().quantity); }, QStringLiteral("999999"));
        col(1300, "Preço", [&] { return QVariant(row().price); }, money);
        col(1480, "R$", [&] { return QVariant(roundHalfAway(row().price * row().quantity, 2)); }, money, true);
        {
            // The separator takes its value from the status and its text from GETSTATUSITEM. The
            // Requested query orders by status first, so rows with equal status come together.
            auto *sep = new TRSepGroup(*group, [&] { return QVariant(row().status); },
                                       [&] { return GETSTATUSITEM(row().status); });
            sep->oFont = PageFont{QStringLiteral("Tahoma"), 10, true, true};
        }
        break;
    case ProductReport::ReceivedForRequest:
    case ProductReport::ReceivedWithoutRequest:
        col(50, "N.F.", [&] { return QVariant(row().code); });
        col(250, "Data", [&] { return QVariant(row().date); }, date);
        col(450, "Descricao", [&] { return QVariant(row().description); });
        col(1250, "Qtde", [&] { return QVariant(row().quantity); }, QStringLiteral("999999"));
        col(1400, "Preço", [&] { return QVariant(row().price); }, money);
        col(1580, "R$", [&] { return QVariant(roundHalfAway(row().price * row().quantity, 2)); }, money, true);
        if (kind == ProductReport::ReceivedForRequest) {
            group->lSeparator = true;
            const auto ev = [&]() -> const ProductReportEvent & { return row().events.at(event); };
            // The nested group runs once for each invoice row. It resets `event` to 0 each time
            // and lists that row's events beneath it.
            auto *nested = new TMRptGroup(
                *group, nullptr, [&event](TMRptGroup &) { event = 0; },
                [&](TMRptGroup &) { return event < row().events.size(); }, {}, [&event](TMRptGroup &) { ++event; });
            new TMColumn(*nested, 550, QStringLiteral("Solicitação => "), [] { return QVariant(QStringLiteral("SOL => ")); });
            new TMColumn(*nested, 850, QStringLiteral("Código"), [&] { return QVariant(ev().centralRequest); });
            new TMColumn(*nested, 1000, QStringLiteral("Data"), [&] { return QVariant(ev().date); }, date);
            // An event with no matching request item shows a blank quantity and price instead of
            // zeros.
            new TMColumn(*nested, 1250, QStringLiteral("Qtde"),
                         [&]() -> QVariant { return ev().found ? QVariant(ev().quantity) : QVariant(QString()); },
                         QStringLiteral("999999"));
            auto *price = new TMColumn(*nested, 1400, QStringLiteral("Preço"),
                                       [&]() -> QVariant { return ev().found ? QVariant(ev().price) : QVariant(QString()); },
                                       money);
            // Both prices go through roundedUnits at 2 places before they are compared. A
            // requested price above the billed one shows green, one below it shows red, and an
            // equal or unmatched one shows black.
            price->bClrText = [&]() -> QColor {
                const qint64 asked = roundedUnits(ev().price, 2), billed = roundedUnits(row().price, 2);
                if (!ev().found || asked == billed)
                    return Qt::black;
                return asked > billed ? QColor(0, 128, 0) : QColor(255, 0, 0);
            };
        }
        break;
    case ProductReport::Cancelled:
        col(50, "Cód", [&] { return QVariant(row().code); });
        col(250, "Data", [&] { return QVariant(row().date); }, date);
        col(450, "Descricao", [&] { return QVariant(row().description); });
        col(1250, "Qtde", [&] { return QVariant(row().quantity); }, QStringLiteral("999999"));
        col(1400, "Preço", [&] { return QVariant(row().price); }, money);
        col(1600, "Status", [&] { return QVariant(GETSTATUSITEM(row().status)); });
        break;
    case ProductReport::Awaiting:
        col(50, "Cód", [&] { return QVariant(row().code); });
        col(250, "Data", [&] { return QVariant(row().date); }, date);
        col(450, "Descricao", [&] { return QVariant(row().description); });
        col(1250, "Qtde", [&] { return QVariant(row().quantity); }, QStringLiteral("999999"));
        col(1400, "Preço", [&] { return QVariant(row().price); }, money);
        // Awaiting totals use a wider picture than the other R$ columns.
        col(1600, "R$", [&] { return QVariant(roundHalfAway(row().price * row().quantity, 2)); },
            QStringLiteral("@E 99,999,999.99"), true);
        break;
    }
    report.Run();
    if (running)
        *running = nullptr;
    // Returns false only when the report was cancelled.
    return !report.lCanceled;
}

} // namespace tivra
