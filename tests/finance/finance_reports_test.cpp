/*
 * Prints the finance reports (payables, paid accounts, bills, invoices and the invoice copy) into
 * a TPrinter owned by the fixture and checks the text on the resulting pages. Each test starts
 * from the FinanceInstall seed rows and inserts more where a case needs them. The clock stays
 * fixed for the fixture's lifetime. Report contents are read back through page and all, which
 * flatten each page's text items into one string, so a contains check can look for any printed
 * fragment.
 */
#include "finance/finance_reports.h"
#include "reports/printer.h"
#include "finance_fixture.h"
#include "fixed_clock.h"
#include "printed_columns.h"

#include <gtest/gtest.h>

namespace tivra {
namespace {

using test::FinanceInstall;

class FinanceReports : public ::testing::Test
{
protected:
    // A presenter that does nothing lets the reports print without showing the document, which is
    // then read back from printer.document().
    FinanceReports() { printer.presenter = [](const PageDocument &) {}; }
    // Joins every text item on page i with newlines, so that a search matches any single item.
    QString page(int i) const { return printer.document().page(i).texts().join(QLatin1Char('\n')); }
    QString all() const
    {
        QStringList out;
        for (int i = 0; i < printer.document().pageCount(); ++i)
            out << page(i);
        return out.join(QLatin1Char('\n'));
    }
    // Every report in this file runs for store 000001, with the store label as the header prints
    // it.
    ReportPeriod period(const QDate &from, const QDate &to) const
    {
        return {from, to, QStringLiteral("000001"), QStringLiteral("LOJA UM - 000001"), true};
    }

    FinanceInstall db;
    // Declared after db, so the clock is fixed only once the installation exists.
    test::FixedClock clock{QDateTime(QDate(2026, 12, 14), QTime(10, 0))};
    TPrinter printer;
};

TEST_F(FinanceReports, OneDayPeriodPrintsNoGrandTotal)
{
    // Both instalments of invoice 1234 fall in the wider period, so its grand total is 647.88 +
    // 647.87.
    printPayables(printer, db.c(), period(QDate(2027, 1, 1), QDate(2027, 1, 1)));
    EXPECT_TRUE(all().contains(QStringLiteral("Total em 01/01/2027 R$ ")));
    EXPECT_FALSE(all().contains(QStringLiteral("Total Geral R$")));
    printPayables(printer, db.c(), period(QDate(2027, 1, 1), QDate(2027, 2, 1)));
    EXPECT_TRUE(all().contains(QStringLiteral("Total Geral R$")));
    EXPECT_TRUE(all().contains(QStringLiteral("1.295,75"))); // totals read with the thousands point
}

TEST_F(FinanceReports, ZeroSumGroupPrintsNoGroupTotal)
{
    // The 10 and -10 on the first day sum to zero, so that day gets no total line. The 5 on the
    // second day still gets one.
    db.sql({"INSERT INTO finarec (ccodig, ddtdoc, nvalor, cdocum, ccdfic, csitpg) VALUES "
            "('0000500', '2026-12-20', 10, 'A', '000001', ''), ('0000501', '2026-12-20', -10, 'B', '000001', ''), "
            "('0000502', '2026-12-21', 5, 'C', '000001', '')"});
    printPayables(printer, db.c(), period(QDate(2026, 12, 20), QDate(2026, 12, 21)));
    EXPECT_FALSE(all().contains(QStringLiteral("Total em 20/12/2026")));
    EXPECT_TRUE(all().contains(QStringLiteral("Total em 21/12/2026")));
}

TEST_F(FinanceReports, LongListContinuesWithTheFullHeader)
{
    QStringList rows;
    // Ninety rows spread over five days (i % 5 gives 18 a day, codes 6000 to 6089) are more than
    // one page holds.
    for (int i = 0; i < 90; ++i)
        rows << QStringLiteral("('%1', '2026-12-%2', 1.5, 'DOC %1', '000001', '')").arg(6000 + i).arg(10 + i % 5);
    db.sql({QStringLiteral("INSERT INTO finarec (ccodig, ddtdoc, nvalor, cdocum, ccdfic, csitpg) VALUES ") + rows.join(u',')});
    printPayables(printer, db.c(), period(QDate(2026, 12, 10), QDate(2026, 12, 14)));
    ASSERT_GE(printer.document().pageCount(), 2);
    // The first page's footer points to page 2. The checks that follow show the second page
    // repeating the title, company name, period and column header.
    EXPECT_TRUE(page(0).contains(QStringLiteral("Continua Página:   2")));
    EXPECT_TRUE(page(0).contains(QStringLiteral("Página: 001")));
    EXPECT_TRUE(page(1).contains(QStringLiteral("Página: 002")));
    EXPECT_TRUE(page(1).contains(QStringLiteral("RELATÓRIO DE CONTAS A PAGAR")));
    EXPECT_TRUE(page(1).contains(QStringLiteral("CENTRAL DE COMPRAS TESTE")));
    EXPECT_TRUE(page(1).contains(QStringLiteral("Período de 10/12/2026 à 14/12/2026")));
    EXPECT_TRUE(page(1).contains(QStringLiteral("Documento")));
}

TEST_F(FinanceReports, PaidAccountsAndBills)
{
    // Payment M2 names account 0009999, which has no receivable row. Bill B2 has status 2, B3 is
    // marked paid with an asterisk, and B1 is neither.
    db.sql({"INSERT INTO bolsa (ccodig, cdconta, ddtmov, nvalor, nacres, ndecre) VALUES "
            "('M1', '0000100', '2026-12-10', 600, 10, 0), ('M2', '0009999', '2026-12-10', 5, 0, 0)",
            "INSERT INTO agrupnos (codigo, cnosso, vencto, nvalor, ccdfic, status, csitpg) VALUES "
            "('B1', '000000000001234', '2026-12-10', 100, '000001', 0, ''), "
            "('B2', '000000000005678', '2026-12-10', 200, '000001', 2, ''), "
            "('B3', '000000000009012', '2026-12-11', 300, '000001', 1, '*')"});
    printPaid(printer, db.c(), period(QDate(2026, 12, 1), QDate(2026, 12, 31)));
    EXPECT_TRUE(all().contains(QStringLiteral("610,00"))); // 600 + 10; the payment without account skipped
    EXPECT_FALSE(all().contains(QStringLiteral("5,00")));
    // Each choice is printed in turn, so B1 appears only for Open and All, and B3 only for Paid
    // and All.
    for (const BillChoice choice : {BillChoice::Open, BillChoice::Paid, BillChoice::All}) {
        printBills(printer, db.c(), period(QDate(2026, 12, 1), QDate(2026, 12, 31)), choice, true);
        EXPECT_FALSE(all().contains(QStringLiteral("5678"))); // cancelled: never
        EXPECT_EQ(all().contains(QStringLiteral("1234")), choice != BillChoice::Paid);
        EXPECT_EQ(all().contains(QStringLiteral("9012")), choice != BillChoice::Open);
    }
}

TEST_F(FinanceReports, InvoicesByCfopAndTheCopy)
{
    // Invoice 1240 has CFOP 5405, so filtering on 5102 keeps only 1234. An empty CFOP lists both.
    printInvoices(printer, db.c(), period(QDate(2026, 12, 1), QDate(2026, 12, 31)), QStringLiteral("5102"));
    EXPECT_TRUE(all().contains(QStringLiteral("1234")));
    EXPECT_FALSE(all().contains(QStringLiteral("1240")));
    EXPECT_TRUE(all().contains(QStringLiteral("RESUMO POR CFOP")));
    printInvoices(printer, db.c(), period(QDate(2026, 12, 1), QDate(2026, 12, 31)), QString());
    EXPECT_TRUE(all().contains(QStringLiteral("1240")));
    // Invoice 000010 has two receivables and prints the FATURAS section. Invoice 000011 has none,
    // so the copy leaves the section out.
    printInvoiceCopy(printer, db.c(), QStringLiteral("000010"));
    EXPECT_TRUE(all().contains(QStringLiteral("FATURAS")));
    EXPECT_TRUE(all().contains(QStringLiteral("119,90"))); // the requested price of the first item
    printInvoiceCopy(printer, db.c(), QStringLiteral("000011"));
    EXPECT_FALSE(all().contains(QStringLiteral("FATURAS")));
}

// The invoice copy keeps a right margin as wide as its left one, on every page: its rules, its
// header and its columns end before it, and no column runs into the next.
TEST_F(FinanceReports, TheInvoiceCopyKeepsItsMargins)
{
    QStringList items;
    // Eighty items with the widest values (sequences 101 to 180, zero-padded to three digits) push
    // the copy onto a second page, so the margins are checked on a continuation page too.
    for (int i = 1; i <= 80; ++i)
        items << QStringLiteral("('000010', '%1', '0000001', '001', 999999, 999999.99, 1, 99.99, 99.99)")
                     .arg(100 + i, 3, 10, QLatin1Char('0'));
    db.sql({QStringLiteral("INSERT INTO itemnfs (ccdnf, itemseq, ccdprod, codunid, qtde, preco, situa, icms, ipi) VALUES ")
            + items.join(u',')});
    printInvoiceCopy(printer, db.c(), QStringLiteral("000010"));
    ASSERT_GE(printer.document().pageCount(), 2);
    // Comparing the joined list with an empty string makes a failure print every offending item.
    EXPECT_EQ(test::printedPastMargin(printer.document()).join(u'\n').toStdString(), "");
    EXPECT_EQ(test::printedOverlaps(printer.document()).join(u'\n').toStdString(), "");
}

} // namespace
} // namespace tivra
