/*
 * Builds five printouts from bound SQL queries: payables, paid accounts and bills grouped by date,
 * the invoices of a period with a summary per CFOP, and the copy of one invoice. Each one creates
 * a FinancePrintout, sets its onHeader lambda with the period lines and column captions, calls
 * start(), draws rows with text() and advance(), and ends with finish(). The grouped printouts
 * share DateGroups and Cents. Rows arrive ordered by the grouping date, and a change of date
 * closes the previous group with its subtotal before a grand total follows. Sums are kept as whole
 * hundredths so that amounts which cancel out total exactly zero.
 */
#include "finance/finance_reports.h"

#include "data/catalogue/key_match.h"
#include "base/decimal_round.h"
#include "base/text_cleaning.h"
#include "data/db/stored_date.h"
#include "domain/agenda_codes.h"
#include "finance/finance_printout.h"
#include "finance/finance_sql.h"
#include "reports/printer.h"
#include "domain/payment_status.h"

namespace tivra {

namespace {

using F = FinancePrintout;

// An invalid date prints as a blank picture of the same ten characters as dd/MM/yyyy, so the
// columns keep their width.
QString dmy(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("  /  /    ");
}

// Builds "date às time" from the store's exdata and exhora. An unknown store gives just " às ",
// and an invalid date shows dmy's blank picture.
QString stampOf(db::Connection &c, const QString &store)
{
    const QList<QVariantList> r =
        finance_sql::rows(c, QStringLiteral("SELECT exdata, exhora FROM lojas WHERE codigo = ?1"), {store});
    return r.isEmpty() ? QStringLiteral(" às ") : dmy(storedDate(r.first().at(0))) + QStringLiteral(" às ") + r.first().at(1).toString();
}

// Sums kept in cents, so a group of amounts adding up to nothing is exactly nothing.
struct Cents
{
    // Holds the sum in hundredths, and amount() divides by 100. So 10 + 20 - 30 hundredths is
    // exactly 0, where 0.1 + 0.2 - 0.3 in doubles is not.
    qint64 value = 0;
    void add(double amount) { value += roundedUnits(amount, 2); }
    double amount() const { return double(value) / 100; }
    // Every subtotal and total line is guarded by this test, so a zero sum prints no total line.
    bool zero() const { return value == 0; }
};

// The rows of a printout grouped by a date: the group's total before the next date's label.
struct DateGroups
{
    // Tells the first row apart from a change of date, so a first row whose date equals the
    // default QDate still opens a group.
    bool started = false;
    QDate current;
    // subtotal is reset after each printed group, while total keeps running for the grand total.
    Cents subtotal, total;
};

} // namespace

// Lists the unpaid accounts whose ddtdoc falls in the period, with one group per date.
void printPayables(TPrinter &printer, db::Connection &c, const ReportPeriod &period)
{
    F out(printer, QStringLiteral("RELATÓRIO DE CONTAS A PAGAR"), 110, 170);
    const QString stamp = stampOf(c, period.store);
    // The header captures period and stamp by reference. Both outlive out, which lives only in
    // this function.
    out.onHeader = [&](F &f) {
        f.periodLines(period.from, period.to, period.storeText, stamp, period.manyStores, F::font("Arial", 9, false, true));
        f.y += 5;
        f.text(70, QStringLiteral("Documento"), F::font("Times New Roman", 7));
        f.text(770, QStringLiteral("R$"), F::font("Times New Roman", 7));
        f.text(1080, QString(), F::font("Times New Roman", 7));
        f.y += 35;
        f.rule(50, 2000);
        f.y += 10;
    };
    out.start();
    QString sql = QStringLiteral("SELECT ddtdoc, nvalor, cdocum, cdescr FROM finarec WHERE ddtdoc BETWEEN ?1 AND ?2 AND ")
                  + notPaidSql();
    QVariantList params{period.from, period.to};
    // A blank store adds no ?3 condition, so every store is listed. Otherwise the rows are limited
    // to that ccdfic.
    if (!period.store.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND ccdfic = ?3");
        params << period.store;
    }
    DateGroups g;
    // Prints the current group's total and a dash-dot-dot rule. It is skipped when the subtotal is
    // zero, so a date whose amounts cancel out gets no total line.
    const auto closeGroup = [&] {
        if (g.subtotal.zero())
            return;
        out.text(500, QStringLiteral("Total em ") + dmy(g.current) + QStringLiteral(" R$ "), F::font("Times New Roman", 8, false, true));
        out.text(770, money(g.subtotal.amount(), QStringLiteral("@E 999,999,999.99")), F::font("Courier New", 8));
        // Reset here so the next group starts from zero, while total keeps everything.
        g.subtotal = {};
        out.advance();
        out.rule(50, 2000, F::kDashDotDot);
        out.advance(10);
    };
    // Ordered by date and then sr_recno, so equal dates are adjacent and each date forms one group
    // in record order.
    for (const QVariantList &r : finance_sql::rows(c, sql + QStringLiteral(" ORDER BY ddtdoc, sr_recno"), params)) {
        const QDate due = storedDate(r.at(0));
        // The first row or a new date closes the previous group before the new date label is
        // printed.
        if (!g.started || due != g.current) {
            closeGroup();
            g.started = true;
            g.current = due;
            out.text(60, dmy(due), F::font("Arial", 10, true));
            out.advance();
            out.advance(0.1);
        }
        out.text(70, r.at(2).toString(), F::font("Arial", 9));
        out.text(770, money(r.at(1).toDouble(), QStringLiteral("@E 999,999,999.99")), F::font("Courier New", 8));
        out.text(1070, r.at(3).toString(), F::font("Courier New", 8));
        out.advance(40);
        // Each amount goes into both sums. For example, rows of 100.00 and 50.00 on one date give
        // a subtotal of 150.00 and add 150.00 to total.
        g.subtotal.add(r.at(1).toDouble());
        g.total.add(r.at(1).toDouble());
    }
    // Closes the last group, which no following date would otherwise close.
    closeGroup();
    out.advance();
    // The grand total is left out for a one-day period. All rows then share that single date, and
    // its group total already shows the same sum.
    if (!g.total.zero() && period.from != period.to) {
        out.text(590, QStringLiteral("Total Geral R$"), F::font("Times New Roman", 8, false, true));
        out.text(770, money(g.total.amount(), QStringLiteral("@E 999,999,999.99")), F::font("Courier New", 8, true));
        out.advance();
    }
    out.finish();
}

namespace {

// The group total and label of the paid-accounts and bill printouts.
void closePaidGroup(F &out, DateGroups &g)
{
    // Draws nothing when the subtotal is zero, which is also the case before the first group
    // opens.
    if (g.subtotal.zero())
        return;
    out.rule(50, 2000);
    out.y += 10;
    out.text(1500, QStringLiteral("Total em ") + dmy(g.current) + QStringLiteral(" R$ "), F::font("Times New Roman", 7, false, true));
    out.text(1770, money(g.subtotal.amount(), QStringLiteral("@E 9,999,999.99")), F::font("Courier New", 8));
    g.subtotal = {};
    out.advance();
    out.rule(50, 2000, F::kDashDotDot);
    out.advance(10);
}

// Always closes the previous group first. On the first call that close draws nothing, because the
// subtotal is still zero.
void openPaidGroup(F &out, DateGroups &g, const QDate &date)
{
    closePaidGroup(out, g);
    g.started = true;
    g.current = date;
    out.text(50, dmy(date), F::font("Arial", 10, true));
    out.advance();
    out.advance(10);
    out.rule(50, 2000);
}

// Closes the last group, then prints Total Geral under the same rules as printPayables: a nonzero
// total and a period longer than one day.
void grandTotal(F &out, DateGroups &g, const ReportPeriod &period)
{
    closePaidGroup(out, g);
    out.advance();
    if (!g.total.zero() && period.from != period.to) {
        out.text(1500, QStringLiteral("Total Geral R$"), F::font("Times New Roman", 8, false, true));
        out.text(1770, money(g.total.amount(), QStringLiteral("@E 9,999,999.99")), F::font("Courier New", 8, true));
        out.advance();
    }
}

} // namespace

// Lists the bolsa movements made in the period, each joined to its finarec account, grouped by
// movement date.
void printPaid(TPrinter &printer, db::Connection &c, const ReportPeriod &period)
{
    F out(printer, QStringLiteral("RELATÓRIO DE CONTAS PAGAS"), 110, 160);
    const QString stamp = stampOf(c, period.store);
    out.onHeader = [&](F &f) {
        f.periodLines(period.from, period.to, period.storeText, stamp, period.manyStores, F::font("Arial", 9, false, true));
        f.text(50, QStringLiteral("Dia do Pagamento"), F::font("Arial", 9, true));
        const PageFont small = F::font("Times New Roman", 7);
        f.y += 45;
        f.rule(50, 2000);
        f.y += 5;
        for (const auto &[x, caption] : {std::pair{70, "Vencto"}, std::pair{250, "Histórico"}, std::pair{990, "Docto R$"}})
            f.text(x, QString::fromUtf8(caption), small);
        f.verticalRule(1168, 35);
        for (const auto &[x, caption] : {std::pair{1180, "R$ Pago"}, std::pair{1370, "Acréscimo"},
                                         std::pair{1570, "Desconto"}, std::pair{1770, "Total Pago R$"}})
            f.text(x, QString::fromUtf8(caption), small);
        f.y += 35;
        f.rule(50, 2000);
        f.y += 10;
    };
    out.start();
    QString sql = QStringLiteral("SELECT b.ddtmov, b.nvalor, b.nacres, b.ndecre, a.ddtdoc, a.cdocum, a.cdescr, a.nvalor "
                                 "FROM bolsa b JOIN finarec a ON a.ccodig = b.cdconta WHERE b.ddtmov BETWEEN ?1 AND ?2");
    QVariantList params{period.from, period.to};
    // The store filter applies to the account's ccdfic, and a blank store means every store.
    if (!period.store.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND a.ccdfic = ?3");
        params << period.store;
    }
    DateGroups g;
    for (const QVariantList &r : finance_sql::rows(c, sql + QStringLiteral(" ORDER BY b.ddtmov, b.sr_recno"), params)) {
        const QDate paidOn = storedDate(r.at(0));
        if (!g.started || paidOn != g.current)
            openPaidGroup(out, g, paidOn);
        // Total paid is the paid value plus the addition minus the discount. For example, 100.00 +
        // 5.00 - 2.50 gives 102.50, and this figure is what the sums collect.
        const double paid = r.at(1).toDouble() + r.at(2).toDouble() - r.at(3).toDouble();
        out.text(70, dmy(storedDate(r.at(4))), F::font("Arial", 8));
        // The document and description are joined and then cut to 42 characters so they fit before
        // the Docto R$ column.
        out.text(250,
                 QString(r.at(5).toString().trimmed() + QStringLiteral(" - ") + r.at(6).toString().trimmed()).left(42),
                 F::font("Arial", 8));
        out.text(960, money(r.at(7).toDouble(), QStringLiteral("@E 9,999,999.99")), F::font("Courier New", 8));
        // A divider per row at the same x as the header's divider, 40 high so it fills the row's
        // advance.
        out.verticalRule(1168, 40);
        out.text(1170, money(r.at(1).toDouble(), QStringLiteral("@E 9,999,999.99")), F::font("Courier New", 8));
        out.text(1370, money(r.at(2).toDouble(), QStringLiteral("@EZ 9,999,999.99")), F::font("Courier New", 8));
        out.text(1570, money(r.at(3).toDouble(), QStringLiteral("@EZ 9,999,999.99")), F::font("Courier New", 8));
        out.text(1770, money(paid, QStringLiteral("@E 9,999,999.99")), F::font("Courier New", 8));
        out.advance(40);
        g.subtotal.add(paid);
        g.total.add(paid);
    }
    grandTotal(out, g, period);
    out.finish();
}

void printBills(TPrinter &printer, db::Connection &c, const ReportPeriod &period, BillChoice choice, bool details)
{
    // BillChoice::All leaves the suffix empty, so the title ends after BOLETOS.
    const QString suffix = choice == BillChoice::Open ? QStringLiteral("A PAGAR")
                           : choice == BillChoice::Paid ? QStringLiteral("PAGOS")
                                                        : QString();
    F out(printer, QStringLiteral("RELATÓRIO DE BOLETOS ") + suffix, 110, 160);
    const QString stamp = stampOf(c, period.store);
    out.onHeader = [&](F &f) {
        f.periodLines(period.from, period.to, period.storeText, stamp, period.manyStores, F::font("Arial", 9, false, true));
        f.text(50, QStringLiteral("Vencimento"), F::font("Arial", 9, true));
        f.y += 45;
        f.rule(50, 2000);
        f.y += 5;
        f.text(70, QStringLiteral("Núm.Boleto"), F::font("Times New Roman", 7));
        f.text(250, QStringLiteral("R$"), F::font("Times New Roman", 7));
        f.y += 35;
        f.rule(50, 2000);
        f.y += 10;
    };
    out.start();
    // Cancelled bills are never listed.
    QString sql = QStringLiteral("SELECT vencto, cnosso, nvalor, codigo, csitpg FROM agrupnos WHERE vencto BETWEEN ?1 AND ?2 "
                                 "AND status <> 2");
    QVariantList params{period.from, period.to};
    if (!period.store.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND ccdfic = ?3");
        params << period.store;
    }
    DateGroups g;
    for (const QVariantList &r : finance_sql::rows(c, sql + QStringLiteral(" ORDER BY vencto, sr_recno"), params)) {
        // Payment is judged on csitpg alone. With Open only unpaid bills pass, with Paid only paid
        // ones, and with All every bill.
        const bool paid = paymentOf(r.at(4), QVariant()) == Payment::Paid;
        // Skipped bills neither open a date group nor enter the sums.
        if ((choice == BillChoice::Open && paid) || (choice == BillChoice::Paid && !paid))
            continue;
        const QDate due = storedDate(r.at(0));
        if (!g.started || due != g.current)
            openPaidGroup(out, g, due);
        out.text(70, TIRAZEROESQ(r.at(1).toString()), F::font("Arial", 8));
        out.text(350, money(r.at(2).toDouble(), QStringLiteral("@E 9,999,999.99")), F::font("Courier New", 8));
        out.advance(40);
        // With details, one more query per bill lists the finarec accounts linked to it through
        // tbnosso by the bill's codigo, in record order. These lines are not added to any sum.
        if (details) {
            for (const QVariantList &a : finance_sql::rows(
                     c,
                     QStringLiteral("SELECT b.ddtdoc, b.cdocum, b.cdescr, b.nvalor FROM tbnosso a JOIN finarec b "
                                    "ON b.ccodig = a.ccdarec WHERE a.ccdagrup = ?1 ORDER BY a.sr_recno"),
                     {r.at(3)})) {
                out.text(90, dmy(storedDate(a.at(0))), F::font("Courier New", 8));
                out.text(290, a.at(1).toString().trimmed() + QStringLiteral(" / ") + a.at(2).toString().trimmed(),
                         F::font("Courier New", 8));
                out.text(1150, money(a.at(3).toDouble(), QStringLiteral("@E 9,999,999.99")), F::font("Courier New", 8));
                out.advance(40);
            }
        }
        // Only the bill's own value is summed.
        g.subtotal.add(r.at(2).toDouble());
        g.total.add(r.at(2).toDouble());
    }
    grandTotal(out, g, period);
    out.finish();
}

void printInvoices(TPrinter &printer, db::Connection &c, const ReportPeriod &period, const QString &cfop)
{
    // Lists the invoices issued in the period, optionally for one CFOP, then totals them and
    // summarises them by CFOP.
    F out(printer, QStringLiteral("RELATÓRIO DE NOTAS FISCAIS EMITIDAS"), 120, 170);
    const QString stamp = stampOf(c, period.store);
    out.onHeader = [&](F &f) {
        f.periodLines(period.from, period.to, period.storeText, stamp, period.manyStores, F::font("Times New Roman", 10));
        f.y += 5;
        for (const auto &[x, caption] : {std::pair{70, "Documento"}, std::pair{300, "CFOP"}, std::pair{480, "Data"},
                                         std::pair{770, "R$"}, std::pair{1080, "Código"}})
            f.text(x, QString::fromUtf8(caption), F::font("Times New Roman", 7));
        f.y += 35;
        f.rule(50, 2000);
        f.y += 10;
    };
    out.start();
    QString sql = QStringLiteral("SELECT docum, ccdcfop, dtemi, vlrtotal, codigo FROM nfsaida WHERE dtemi BETWEEN ?1 AND ?2 "
                                 "AND ccdfic = ?3");
    // Here the store is always bound as ?3, even when blank, unlike in the payables, paid and bill
    // printouts.
    QVariantList params{period.from, period.to, period.store};
    // Only the input CFOP is trimmed before the comparison.
    if (!cfop.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND ccdcfop = ?4");
        params << cfop.trimmed();
    }
    Cents total;
    QList<std::pair<QString, Cents>> byCfop;
    // Ordered by store and then record, not by date.
    for (const QVariantList &r : finance_sql::rows(c, sql + QStringLiteral(" ORDER BY ccdfic, sr_recno"), params)) {
        out.text(70, r.at(0).toString(), F::font("Arial", 9));
        out.text(300, r.at(1).toString(), F::font("Arial", 8));
        out.text(480, dmy(storedDate(r.at(2))), F::font("Courier New", 8));
        out.text(770, money(r.at(3).toDouble(), QStringLiteral("@E 999,999,999.99")), F::font("Courier New", 8));
        out.text(1080, r.at(4).toString(), F::font("MS Sans Serif", 8));
        out.advance(40);
        total.add(r.at(3).toDouble());
        // The linear search keeps the CFOPs in order of first appearance. Rows with CFOPs A, B, A
        // give the summary A then B, and A holds both of its amounts.
        auto it = std::find_if(byCfop.begin(), byCfop.end(), [&](const auto &p) { return p.first == r.at(1).toString(); });
        if (it == byCfop.end()) {
            byCfop.append({r.at(1).toString(), Cents{}});
            // Points the iterator at the entry just appended, so the amount below lands in it.
            it = byCfop.end() - 1;
        }
        it->second.add(r.at(3).toDouble());
    }
    // With no rows both the total line and the summary are skipped. Rows whose amounts sum to zero
    // skip only the total line and still get the summary.
    if (!total.zero()) {
        out.text(590, QStringLiteral("Total R$"), F::font("Courier New", 8));
        out.rule(770, 250);
        out.text(770, money(total.amount(), QStringLiteral("@E 999,999,999.99")), F::font("Courier New", 8, true));
        out.advance();
    }
    if (!byCfop.isEmpty()) {
        out.text(80, QStringLiteral("RESUMO POR CFOP"), F::font("Courier New", 8));
        out.advance();
        // Wide enough for any sum the invoice table can hold.
        const QString picture = QStringLiteral("@E 999,999,999,999.99");
        for (const auto &[code, sum] : byCfop) {
            out.text(80, code, F::font("Courier New", 8));
            out.text(200, QStringLiteral("R$ ") + money(sum.amount(), picture), F::font("Courier New", 8, true));
            out.advance();
        }
        out.text(80, QStringLiteral("Total"), F::font("Courier New", 8));
        out.rule(200, 250);
        out.text(200, QStringLiteral("R$ ") + money(total.amount(), picture), F::font("Courier New", 8, true));
    }
    out.finish();
}

// The copy's rules end at the right margin, as wide as the left one.
constexpr double kCopyRule = 1950;

void printInvoiceCopy(TPrinter &printer, db::Connection &c, const QString &invoice)
{
    // Only the first record by sr_recno is read.
    const QList<QVariantList> found = finance_sql::rows(
        c, QStringLiteral("SELECT docum, dtemi, ccdcfop, baseicms, vlricms, baseicmss, vlricmss, vlrprod, vlrfrete, vlrsegur, "
                          "vlroutra, vlripi, vlrdesco, vlrtotal FROM nfsaida WHERE codigo = ?1 ORDER BY sr_recno LIMIT 1"),
        {invoice});
    // An unknown invoice returns before any printout is created.
    if (found.isEmpty())
        return;
    // n refers into found, which lives until the function ends, so the header lambda can read it
    // on every page.
    const QVariantList &n = found.first();
    F out(printer, QStringLiteral("ESPELHO DA NOTA FISCAL"), 120, 170);
    out.onHeader = [&](F &f) {
        f.text(50, QStringLiteral("DOCUMENTO: ") + n.at(0).toString() + QStringLiteral("       DATA: ") + dmy(storedDate(n.at(1)))
                       + QStringLiteral("   CFOP: ") + n.at(2).toString(),
               F::font("Times New Roman", 10));
        f.y += 40;
        f.rule(50, kCopyRule);
        f.y += 10;
    };
    out.start();
    const PageFont courier = F::font("Courier New", 8);
    // The invoice's accounts are those whose codmov is the invoice code prefixed with X.
    const QList<QVariantList> accounts = finance_sql::rows(
        c, QStringLiteral("SELECT ddtdoc, nvalor, cdescr, cdocum, csitpg, csitap FROM finarec WHERE codmov = ?1 ORDER BY sr_recno"),
        {QString(QStringLiteral("X") + invoice)});
    // The FATURAS block appears only when the invoice has accounts.
    if (!accounts.isEmpty()) {
        out.advance();
        out.text(50, QStringLiteral("FATURAS"), F::font("Arial", 10, true));
        out.advance();
        for (const auto &[x, caption] : {std::pair{50, "Vencto"}, std::pair{250, "R$"}, std::pair{600, "Descricao"},
                                         std::pair{1500, "Situacao"}})
            out.text(x, QString::fromLatin1(caption), F::font("Arial", 9));
        out.advance();
        out.rule(50, kCopyRule);
        for (const QVariantList &a : accounts) {
            out.text(50, dmy(storedDate(a.at(0))), courier);
            out.text(250, money(a.at(1).toDouble(), QStringLiteral("@E 9,999,999.99")), courier);
            out.text(600, a.at(2).toString().trimmed() + QStringLiteral(" - ") + a.at(3).toString(), F::font("MS Sans Serif", 8));
            out.text(1500, paymentReportText(a.at(4), a.at(5)), courier);
            out.advance();
        }
    }
    out.advance();
    out.rule(50, kCopyRule);
    // The columns end before the right margin, as wide as the left one, each before the next.
    const QList<std::pair<int, const char *>> columns{{50, "Código"},    {230, "Descrição"}, {1060, "ST"},
                                                      {1120, "ICMS"},    {1230, "IPI"},      {1340, "R$"},
                                                      {1520, "Qtde"},    {1630, "Sub-Total"}, {1810, "Cotação"}};
    for (const auto &[x, caption] : columns)
        out.text(x, QString::fromUtf8(caption), courier);
    out.advance();
    out.rule(50, kCopyRule);
    // Each item also fetches the first itemsol price whose itemana row matches the item's ccdnf
    // followed by its itemseq. The LEFT JOIN still prints an item that has no product row.
    for (const QVariantList &i : finance_sql::rows(
             c,
             QStringLiteral("SELECT i.ccdprod, i.codunid, p.descr, i.situa, i.icms, i.ipi, i.preco, i.qtde, "
                            "(SELECT s.preco FROM itemana a JOIN itemsol s ON ")
                 + keyMatch(c, "itemsol", {"ccdtiv", "ccditiv"}, {"a.ccdsol", "a.ccdisol"}, "s")
                 + QStringLiteral("s.ccdtiv = a.ccdsol AND s.ccditiv = a.ccdisol "
                            "WHERE a.ccdnfs = i.ccdnf || i.itemseq LIMIT 1) FROM itemnfs i LEFT JOIN produto p "
                            "ON PADR(p.ccdprod, 7) || PADR(p.codunid, 3) = PADR(i.ccdprod, 7) || PADR(i.codunid, 3) AND p.ccdprod = i.ccdprod AND p.codunid = i.codunid WHERE ")
                 + keyMatch(c, "itemnfs", {"ccdnf"}, {"?1"}, "i") + QStringLiteral("i.ccdnf = ?1 ORDER BY i.itemseq"),
             {invoice})) {
        out.text(50, PRD_COD_ABREV(i.at(0).toString(), i.at(1).toString()), courier);
        out.text(230, i.at(2).toString().left(43), courier);
        out.text(1060, i.at(3).toString(), courier);
        // k walks columns 3 to 7 (ICMS, IPI, R$, Qtde, Sub-Total) using fields 4 to 7. At k = 4
        // the value is price times quantity, for example 2.50 × 4 = 10.00.
        for (int k = 0; k < 5; ++k) {
            static const char *const pictures[] = {"@E 999.99", "@E 999.99", "@E 999,999.99", "999999", "@E 999,999.99"};
            const double value = k == 4 ? i.at(6).toDouble() * i.at(7).toDouble() : i.at(4 + k).toDouble();
            out.text(columns.at(3 + k).first, money(value, QString::fromLatin1(pictures[k])), courier);
        }
        // The Cotação column takes the subquery's price from field 8.
        out.text(columns.at(8).first, money(i.at(8).toDouble(), QStringLiteral("@EZ 999,999.99")), courier);
        out.advance();
    }
    out.rule(50, kCopyRule);
    out.advance();
    // Prints a row of captions, then below each caption the invoice field at index first + k.
    const auto block = [&](const QList<std::pair<int, const char *>> &heads, int first) {
        for (const auto &[x, caption] : heads)
            out.text(x, QString::fromUtf8(caption), F::font("Times New Roman", 8, false, true));
        out.advance();
        for (int k = 0; k < heads.size(); ++k)
            out.text(heads.at(k).first, money(n.at(first + k).toDouble(), QStringLiteral("@EZ 999,999.99")), courier);
        out.advance();
    };
    // Captions pair with fields 3 to 7, baseicms through vlrprod, in query order.
    block({{50, "Base Cálc"}, {300, "ICMS"}, {650, "Base Cálc Subst"}, {1050, "Sub.Trib."}, {1800, "Total Produtos"}}, 3);
    // Fields 8 to 13, vlrfrete through vlrtotal, so the six captions reach the last field of the
    // query.
    block({{50, "Frete"}, {300, "Seguro"}, {650, "Outras"}, {1050, "IPI"}, {1450, "Desconto"}, {1800, "Total R$"}}, 8);
    out.finish();
}

} // namespace tivra
