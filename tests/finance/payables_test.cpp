/*
 * Tests the payable lists at two levels: PayableFilter, payableCondition and PayableSummary
 * directly, then the TContasPagar, TContaspagas and TContasPagas1 windows, the payables printout
 * and TEditaFatura against a database seeded in SetUp. Window tests drive widgets by object name
 * through the fixture's helpers, settling after each click so a list has reloaded before rows and
 * labels are read. A fixed clock pins today to 14/12/2026, which decides whether an account counts
 * as overdue, due today or future. Each expected alert is declared beforehand in a DialogScript,
 * and the tests check afterwards that all of them were shown.
 */
#include "base/dialogs.h"
#include "finance/finance_print_windows.h"
#include "finance/finance_reports.h"
#include "finance/payable_filter.h"
#include "finance/payables_window.h"
#include "finance/t_edita_fatura.h"
#include "ui/controls/t_db_date_edit.h"
#include "ui/grid/t_db_browse.h"
#include "dialog_script.h"
#include "finance_fixture.h"
#include "fixed_clock.h"
#include "reports/printer.h"
#include "settle.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace tivra {
namespace {

using test::FinanceInstall;
using test::settle;

TEST(PayableFilterDefaults, AsTheFilterButtonCompletesThem)
{
    const QDate d1(2026, 12, 1), d2(2026, 12, 10);
    const struct
    {
        const char *name;
        // Initialised in the order start date, end date, minimum, maximum, text.
        PayableFilter typed;
        // What anySet(true) must return. An end date alone or a maximum alone does not count; a
        // start date, a minimum or a text does.
        bool enabled;
        // The end date after complete(): a lone start date is copied into it, as in startAlone.
        QDate end;
        // The maximum after complete(): a lone minimum of 20 becomes the maximum. When the minimum
        // is above the maximum, the maximum keeps its 20 and the alert is returned instead.
        double maximum;
        const char *alert;
    } cases[] = {
        {"startAlone", {d1, {}, 0, 0, {}}, true, d1, 0, ""},
        {"endAlone", {{}, d2, 0, 0, {}}, false, d2, 0, ""},
        {"maximumAlone", {{}, {}, 0, 50, {}}, false, {}, 50, ""},
        {"minimumAlone", {{}, {}, 20, 0, {}}, true, {}, 20, ""},
        {"equalValues", {{}, {}, 20, 20, {}}, true, {}, 20, ""},
        {"textAlone", {{}, {}, 0, 0, QStringLiteral("nf")}, true, {}, 0, ""},
        {"startAfterEnd", {d2, d1, 0, 0, {}}, true, d1, 0, "A data inicial não pode ser maior que a data final"},
        {"minimumAboveMaximum", {{}, {}, 30, 20, {}}, true, {}, 20, "O valor mínimo não pode ser maior que o valor máximo"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Copied so that complete() can fill in defaults without touching the table.
        PayableFilter f = c.typed;
        EXPECT_EQ(f.anySet(true), c.enabled);
        EXPECT_EQ(f.complete(), QString::fromUtf8(c.alert));
        EXPECT_EQ(f.end, c.end);
        EXPECT_EQ(f.maximum, c.maximum);
    }
}

TEST(PayableFilterDefaults, TypedTextIsBoundNeverSpliced)
{
    PayableFilter f;
    f.text = QStringLiteral("50% d'água");
    const BoundCondition open = payableCondition(PayableList::Open, QStringLiteral("000001"), f);
    // The typed text, with its % and apostrophe, must travel only as a bound parameter and never
    // appear in the condition text.
    EXPECT_FALSE(open.where.contains(QStringLiteral("água")));
    EXPECT_TRUE(open.params.contains(QStringLiteral("50% d'água")));
    const BoundCondition paid = payableCondition(PayableList::PaidByDue, QString(), f);
    // The paid list binds the text in upper case, which is how it finds text in any case.
    EXPECT_TRUE(paid.params.contains(QStringLiteral("50% D'ÁGUA")));
    EXPECT_FALSE(paid.where.contains(QStringLiteral("ccdfic"))); // a blank store: every store
}

TEST(PayableSummaryBuckets, ByDateAgainstToday)
{
    const QDate today(2026, 12, 14);
    PayableSummary s;
    // An account with no due date is counted as overdue.
    s.add(QDate(), 1.10, today); // no due date: overdue
    s.add(today.addDays(-1), 2.20, today);
    s.add(today, 3.30, today);
    s.add(today.addDays(1), 4.40, today);
    s.add(today.addDays(30), 0.01, today);
    EXPECT_EQ(s.overdue, 2);
    // Amounts are summed in cents, so 1.10 + 2.20 gives exactly 330 and five small values total
    // 1101 with no rounding drift.
    EXPECT_EQ(s.overdueCents, 330);
    EXPECT_EQ(s.today, 1);
    EXPECT_EQ(s.todayCents, 330);
    EXPECT_EQ(s.future, 2);
    EXPECT_EQ(s.futureCents, 441);
    EXPECT_EQ(s.total(), 5);
    EXPECT_EQ(s.totalCents(), 1101);
}

class Payables : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // 0000200 has no due date and 0000201 is due today; 0000202 and 0000203 carry the '*' paid
        // mark, and the bolsa rows are their payments with additions and deductions.
        db.sql({"INSERT INTO finarec (ccodig, ddtdoc, nvalor, cdocum, cdescr, ccdfic, csitpg, csitap) VALUES "
                "('0000200', NULL, 10, 'ALUGUEL', 'aluguel de dezembro', '000001', '', ''), "
                "('0000201', '2026-12-14', 20, 'TAXA', 'TAXA ADMINISTRATIVA', '000001', '', ''), "
                "('0000202', '2026-12-20', 30, 'NF 99', 'Mercadoria', '000001', '*', ''), "
                "('0000203', '2026-12-01', 40, 'NF 98', 'MERCADORIA', '000001', '*', '')",
                "INSERT INTO tbnosso (ccdagrup, ccdarec) VALUES ('B1', '0000100'), ('B9', '0000101')",
                "INSERT INTO agrupnos (codigo, cnosso, vencto, nvalor, ccdfic) VALUES "
                "('B1', '000000000001234', '2027-01-01', 647.88, '000001')",
                "INSERT INTO bolsa (ccodig, cdconta, ddtmov, nvalor, nacres, ndecre, ccdfic) VALUES "
                "('M1', '0000202', '2026-12-10', 30, 1.5, 0, '000001'), "
                "('M2', '0000203', '2026-12-14', 40, 0, 2, '000001')"});
    }
    template <typename W>
    std::unique_ptr<W> open()
    {
        auto w = std::make_unique<W>(db.ds);
        // Shown, made active and settled before it is returned, so the first listing has loaded
        // when the test starts reading it.
        w->show();
        QApplication::setActiveWindow(w.get());
        settle();
        return w;
    }
    static QString text(QWidget &w, const char *name)
    {
        auto *l = w.findChild<QLabel *>(QString::fromLatin1(name));
        EXPECT_NE(l, nullptr) << name;
        // Trimmed; a missing label records a failure and yields an empty string, so the test goes
        // on.
        return l ? l->text().trimmed() : QString();
    }
    static int rows(QWidget &w) { return w.findChild<TDBBrowse *>(QStringLiteral("oBrw"))->model()->rowCount(); }
    static void type(QWidget &w, const char *name, const QString &keys)
    {
        auto *e = w.findChild<QLineEdit *>(QString::fromLatin1(name));
        // ASSERT_NE leaves only this helper, not the calling test.
        ASSERT_NE(e, nullptr) << name;
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, keys);
    }
    static void click(QWidget &w, const char *name)
    {
        QTest::mouseClick(w.findChild<QPushButton *>(QString::fromLatin1(name)), Qt::LeftButton);
        settle();
    }

    FinanceInstall db;
    // Fixes today at 14/12/2026 for every window and bucket in these tests.
    test::FixedClock clock{QDateTime(QDate(2026, 12, 14), QTime(10, 0))};
};

TEST_F(Payables, OpenAccountsSummaryAndBillBox)
{
    auto w = open<TContasPagar>();
    EXPECT_EQ(rows(*w), 4); // two of the invoice, two others; the paid ones left out
    EXPECT_EQ(text(*w, "lbQtVencidas"), QStringLiteral("1")); // the one without a due date
    EXPECT_EQ(text(*w, "lbQtHoje"), QStringLiteral("1"));
    EXPECT_EQ(text(*w, "lbQtFuturas"), QStringLiteral("2"));
    // Money labels use Brazilian format: dot for thousands, comma for decimals.
    EXPECT_EQ(text(*w, "lbVlTotal"), QStringLiteral("1.325,75"));

    auto *grid = w->findChild<TDBBrowse *>(QStringLiteral("oBrw"));
    // Moves the grid's cursor row by row until the window reports the wanted account, and fails if
    // no row has it.
    const auto select = [&](const QString &account) {
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            grid->setCurrentIndex(grid->model()->index(r, 0));
            settle();
            if (w->currentAccount() == account)
                return;
        }
        ADD_FAILURE() << account.toStdString();
    };
    select(QStringLiteral("0000100"));
    EXPECT_EQ(text(*w, "lbBoleto"), QStringLiteral("EMITIDO"));
    // The bill number is shown without the leading zeros of cnosso 000000000001234.
    EXPECT_EQ(text(*w, "lbBolNum"), QStringLiteral("1234"));
    select(QStringLiteral("0000101"));
    // The account is linked to B9, which has no agrupnos row, so the number label is hidden.
    EXPECT_EQ(text(*w, "lbBoleto"), QStringLiteral("EMITIDO (NÃO ENCONTRADO)"));
    EXPECT_FALSE(w->findChild<QLabel *>(QStringLiteral("lbBolNum"))->isVisible());
    select(QStringLiteral("0000201"));
    // An account with no tbnosso link shows NÃO EMITIDO.
    EXPECT_EQ(text(*w, "lbBoleto"), QStringLiteral("NÃO EMITIDO"));
}

// The open list, the paid list and the report of what is owed read the marks one way: an
// account the central marked with something undocumented is still owed, never silently dropped.
TEST_F(Payables, ListsAndReportAgreeOnTheMarks)
{
    // Marks 'N' are neither blank nor the '*' paid mark.
    db.sql({"INSERT INTO finarec (ccodig, ddtdoc, nvalor, cdocum, cdescr, ccdfic, csitpg, csitap) VALUES "
            "('0000300', '2026-12-15', 50, 'ODD', 'marca estranha', '000001', 'N', 'N')"});
    auto open = this->open<TContasPagar>();
    // Four plus the oddly marked account: it is still open.
    EXPECT_EQ(rows(*open), 5);
    auto paid = this->open<TContaspagas>();
    // Still only the two accounts marked '*'.
    EXPECT_EQ(rows(*paid), 2);

    TPrinter printer;
    // The presenter does nothing, so the pages are read from the printer's document afterwards.
    printer.presenter = [](const PageDocument &) {};
    printPayables(printer, db.c(), {QDate(2026, 12, 1), QDate(2026, 12, 31), QStringLiteral("000001"),
                                    QStringLiteral("LOJA UM - 000001"), true});
    QStringList texts;
    for (int i = 0; i < printer.document().pageCount(); ++i)
        texts << printer.document().page(i).texts();
    EXPECT_TRUE(texts.join(u'\n').contains(QStringLiteral("ODD")));
    EXPECT_FALSE(texts.join(u'\n').contains(QStringLiteral("NF 99"))); // paid
}

TEST_F(Payables, TypedFilterWithItsDefaultsAndChecks)
{
    auto w = open<TContasPagar>();
    click(*w, "btFiltrar");
    auto *pages = w->findChild<QStackedWidget *>(QStringLiteral("pages"));
    EXPECT_EQ(pages->currentIndex(), 1);
    // Aplica stays disabled until something on the page is set.
    EXPECT_FALSE(w->findChild<QPushButton *>(QStringLiteral("btAplica"))->isEnabled());
    type(*w, "edInicio", QStringLiteral("14122026"));
    EXPECT_TRUE(w->findChild<QPushButton *>(QStringLiteral("btAplica"))->isEnabled());
    // 14/12/2026 to 14/12/2026 leaves only 0000201.
    click(*w, "btAplica"); // the end date becomes the start: that one day
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(rows(*w), 1);
    EXPECT_EQ(w->findChild<TDBDateEdit *>(QStringLiteral("edFim"))->date(), QDate(2026, 12, 14));

    click(*w, "btFiltrar");
    type(*w, "edInicio", QStringLiteral("20122026"));
    // The script must exist before the click that raises the alert.
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Alert, QStringLiteral("A data inicial não pode ser maior que a data final"));
    // The start date is now 20/12/2026 while the end date is still 14/12/2026 from the last
    // filter, so the alert comes up.
    click(*w, "btAplica");
    EXPECT_EQ(pages->currentIndex(), 1); // stays
    click(*w, "btLimpa");
    EXPECT_EQ(rows(*w), 4);

    // Upper and lower case differ in the open accounts.
    click(*w, "btFiltrar");
    type(*w, "edTexto", QStringLiteral("taxa"));
    click(*w, "btAplica");
    // The open list compares text case-sensitively: "taxa" finds nothing, but "TAXA" finds the
    // account whose document is TAXA.
    EXPECT_EQ(rows(*w), 0);
    click(*w, "btFiltrar");
    type(*w, "edTexto", QStringLiteral("TAXA"));
    click(*w, "btAplica");
    EXPECT_EQ(rows(*w), 1);
    // Zero pending means every alert that was declared was shown.
    EXPECT_EQ(dialogs.pending(), 0);
}

// Escape typed on the filter page, and "Cancela", go back to the list and leave the window open;
// Escape on the list is the window's own.
TEST_F(Payables, EscapeAndCancelOnTheFilterPageReturnToTheList)
{
    auto w = open<TContasPagar>();
    auto *pages = w->findChild<QStackedWidget *>(QStringLiteral("pages"));
    click(*w, "btFiltrar");
    ASSERT_EQ(pages->currentIndex(), 1);
    // The key is sent to a field of the filter page, not to the window.
    QTest::keyClick(w->findChild<TDBDateEdit *>(QStringLiteral("edInicio")), Qt::Key_Escape);
    settle();
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->findChild<QPushButton *>(QStringLiteral("btFiltrar"))->isVisible());
    click(*w, "btFiltrar");
    click(*w, "btCancela");
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_TRUE(w->isVisible());
}

// A period ending on a day the month lacks is refused, not filtered as the start day alone.
TEST_F(Payables, UnreadableFilterDateIsRefused)
{
    auto w = open<TContasPagar>();
    click(*w, "btFiltrar");
    auto *pages = w->findChild<QStackedWidget *>(QStringLiteral("pages"));
    type(*w, "edInicio", QStringLiteral("01122026"));
    // 31/11/2027 does not exist.
    type(*w, "edFim", QStringLiteral("31112027"));
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Alert, QStringLiteral("Data inválida"));
    click(*w, "btAplica");
    EXPECT_EQ(pages->currentIndex(), 1); // stays, the end date to be typed again
    EXPECT_TRUE(w->findChild<TDBDateEdit *>(QStringLiteral("edFim"))->hasFocus());
    // The refused filter is not applied: all four open accounts remain.
    EXPECT_EQ(rows(*w), 4);
    type(*w, "edFim", QStringLiteral("30112027"));
    click(*w, "btAplica");
    EXPECT_EQ(pages->currentIndex(), 0);
    // The account without a due date falls outside any period.
    EXPECT_EQ(rows(*w), 3); // today's and the two of the invoice
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(Payables, PrintoutWithAnUnreadablePeriodIsRefused)
{
    TPrinter printer;
    QList<PageDocument> shown;
    // Each printed document is collected, so an empty list proves nothing was printed.
    printer.presenter = [&shown](const PageDocument &doc) { shown << doc; };
    FinancePrintWindow w(FinancePrintWindow::Kind::Payables, db.ds);
    w.printer = &printer;
    w.show();
    QApplication::setActiveWindow(&w);
    settle();
    type(w, "DataIni", QStringLiteral("01122026"));
    type(w, "DataFim", QStringLiteral("31112027"));
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Alert, QStringLiteral("Data inválida"));
    click(w, "btImprimir");
    EXPECT_TRUE(shown.isEmpty());
    // The focus goes back to the bad end date, as it does in the list's filter.
    EXPECT_TRUE(w.DataFim->hasFocus());
    type(w, "DataFim", QStringLiteral("31122026"));
    click(w, "btImprimir");
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(Payables, PaidAccountsFindTextInAnyCase)
{
    auto w = open<TContaspagas>();
    EXPECT_EQ(rows(*w), 2);
    EXPECT_EQ(text(*w, "lbQtVencidas"), QStringLiteral("1"));
    click(*w, "btFiltrar");
    // "mercadoria" finds both "Mercadoria" and "MERCADORIA", since the paid list ignores case.
    type(*w, "edTexto", QStringLiteral("mercadoria"));
    click(*w, "btAplica");
    EXPECT_EQ(rows(*w), 2);
    // The lower grid lists the payments of the current account: one here.
    EXPECT_EQ(w->findChild<TDBBrowse *>(QStringLiteral("oBrwBolsa"))->model()->rowCount(), 1);
}

TEST_F(Payables, PaymentsByPaymentDate)
{
    auto w = open<TContasPagas1>();
    EXPECT_EQ(rows(*w), 2);
    EXPECT_EQ(text(*w, "lbQtHoje"), QStringLiteral("1"));
    // M2 was paid today: 40 plus an addition of 0, minus a deduction of 2.
    EXPECT_EQ(text(*w, "lbVlHoje"), QStringLiteral("38,00"));    // 40 + 0 - 2
    // M1 was paid on 10/12, before today: 30 plus an addition of 1.5.
    EXPECT_EQ(text(*w, "lbVlVencidas"), QStringLiteral("31,50")); // 30 + 1.5
    EXPECT_EQ(w->currentAccount(), QStringLiteral("0000203")); // newest payment first
    EXPECT_EQ(text(*w, "lbDocum"), QStringLiteral("NF 98"));
}

TEST_F(Payables, AccountViewWithAndWithoutBill)
{
    TEditaFatura with(db.ds, QStringLiteral("0000100"));
    EXPECT_EQ(with.findChild<QLabel *>(QStringLiteral("lbComposicao"))->text(), QStringLiteral("Esta fatura compõe o boleto"));
    // Here the bill number keeps all its leading zeros, unlike the list's label.
    EXPECT_EQ(with.billNumber(), QStringLiteral("000000000001234"));
    TEditaFatura without(db.ds, QStringLiteral("0000201"));
    EXPECT_EQ(without.findChild<QLabel *>(QStringLiteral("lbComposicao"))->text(),
              QStringLiteral("AINDA NÃO FOI GERADO O BOLETO COM ESTA FATURA"));
}

} // namespace
} // namespace tivra
