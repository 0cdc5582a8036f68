/*
 * Tests the bills screens and the helpers behind them: the fetch check on an account's paid state,
 * the filter-to-query binding, the TBoletos list with its summary labels, filter page and print
 * menu, opening a bill from an account view, and acknowledging cancelled bills. The Bills fixture
 * fills agrupnos with four bills over two stores, links accounts through tbnosso and pins the
 * clock, so every count and total below follows from those rows. Widgets are found by object name,
 * and settle() runs after each show or click so queued work finishes before the asserts.
 */
#include "base/dialogs.h"
#include "domain/payment_status.h"
#include "finance/bill_query.h"
#include "finance/t_boletos.h"
#include "finance/t_edita_fatura.h"
#include "ui/controls/t_db_date_edit.h"
#include "ui/grid/t_db_browse.h"
#include "dialog_script.h"
#include "finance_fixture.h"
#include "fixed_clock.h"
#include "settle.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace tivra {
namespace {

using test::FinanceInstall;
using test::settle;

// Each row gives an account count, how many of those are paid and how many partly paid. None paid
// or partly paid fetches, any paid or partly paid one asks, and all paid refuses, even with a
// single account.
TEST(BillFetchChecks, ByTheBillsAccounts)
{
    const struct
    {
        int accounts, paid, partly;
        BillFetchCheck expected;
    } cases[] = {{0, 0, 0, BillFetchCheck::Fetch}, {2, 0, 0, BillFetchCheck::Fetch}, {2, 1, 0, BillFetchCheck::Ask},
                 {2, 0, 2, BillFetchCheck::Ask},   {2, 2, 0, BillFetchCheck::Refuse}, {1, 1, 0, BillFetchCheck::Refuse}};
    for (const auto &c : cases)
        EXPECT_EQ(billFetchCheck(c.accounts, c.paid, c.partly), c.expected) << c.accounts << c.paid << c.partly;
}

TEST(BillQuery, EveryTypedValueIsBound)
{
    BillFilter f;
    f.number = QStringLiteral("1'2%");
    f.invoice = QStringLiteral("NF_9");
    f.end = QDate(2026, 12, 31);
    f.maximum = 100;
    // The quote and percent sign typed into the number must reach the query only as parameters.
    // Each LIKE pattern wraps the text in % and escapes its own % and _ with a backslash, so
    // "1'2%" binds as "%1'2\%%" and "NF_9" as "%NF\_9%".
    const BoundCondition q = billQuery(QStringLiteral("000001"), f);
    EXPECT_FALSE(q.where.contains(QStringLiteral("1'2")));
    EXPECT_TRUE(q.params.contains(QStringLiteral("%1'2\\%%")));
    EXPECT_TRUE(q.params.contains(QStringLiteral("%NF\\_9%")));
    // An end date and a maximum apply alone here.
    EXPECT_TRUE(q.where.contains(QStringLiteral("a.vencto <=")));
    EXPECT_TRUE(q.where.contains(QStringLiteral("a.nvalor <=")));
    // The status column indexes these names, so status 2 reads "Cancelado" in the list below.
    EXPECT_EQ(GETASTATUSBOLETO(), (QStringList{QStringLiteral("Pendente"), QStringLiteral("Impresso"), QStringLiteral("Cancelado")}));
    // With no payment marks the situation is eleven blanks; a "*" in the second argument reads as
    // partly paid.
    EXPECT_EQ(paymentSituation(QString(), QString()), QString(11, QLatin1Char(' ')));
    EXPECT_EQ(paymentSituation(QString(), QStringLiteral("*")), QStringLiteral("Pago Parcial"));
}

class Bills : public ::testing::Test
{
protected:
    // B1 and B2 are store 000001's bills and B3 and B4 store 000002's. B2 and B4 have status 2
    // and, with B3, are flagged for review. B1 holds two accounts and B3 one, whose finarec row is
    // partly paid.
    void SetUp() override
    {
        db.sql({"INSERT INTO agrupnos (codigo, cnosso, vencto, nvalor, ccdfic, status, revisar, csitpg) VALUES "
                "('B1', '000000000001234', '2027-01-01', 647.88, '000001', 0, 0, ''), "
                "('B2', '000000000051230', '2026-12-14', 10, '000001', 2, 1, ''), "
                "('B3', '000000000001234', '2026-12-01', 20, '000002', 1, 1, '*'), "
                "('B4', '000000000009999', '2026-12-02', 30, '000002', 2, 1, '')",
                "INSERT INTO tbnosso (ccdagrup, ccdarec) VALUES ('B1', '0000100'), ('B1', '0000101'), ('B3', '0000300')",
                "INSERT INTO finarec (ccodig, ddtdoc, nvalor, cdocum, cdescr, ccdfic, csitpg, csitap) VALUES "
                "('0000300', '2026-12-01', 20, 'AVULSO', 'TAXA', '000002', '*', '')"});
    }
    // Row count of the grid named oBrw, the main list on each of these screens.
    static int rows(QWidget &w) { return w.findChild<TDBBrowse *>(QStringLiteral("oBrw"))->model()->rowCount(); }
    FinanceInstall db;
    // Fixed at B2's due day, so one bill of store 000001 falls due today.
    test::FixedClock clock{QDateTime(QDate(2026, 12, 14), QTime(10, 0))};
};

TEST_F(Bills, ListSummaryAndRelatedAccounts)
{
    TBoletos w(db.ds);
    w.show();
    settle();
    // Only store 000001's bills, B1 and B2, are listed at first.
    ASSERT_EQ(rows(w), 2);
    auto *grid = w.findChild<TDBBrowse *>(QStringLiteral("oBrw"));
    EXPECT_EQ(grid->browseModel()->cellText(0, 1).trimmed(), QStringLiteral("51230")); // newest number first
    // B2 is cancelled, and its row is painted red.
    EXPECT_EQ(grid->browseModel()->data(grid->model()->index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(grid->browseModel()->cellText(0, 5).trimmed(), QStringLiteral("Cancelado"));
    // B2's due day is the clock's day, so one bill is due today; the total 657,88 is 647.88 + 10
    // over both listed bills.
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lbQtHoje"))->text().trimmed(), QStringLiteral("1"));
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lbVlTotal"))->text().trimmed(), QStringLiteral("657,88"));
    // Row 1 is B1, whose two tbnosso links show as two related accounts.
    grid->setCurrentIndex(grid->model()->index(1, 0));
    settle();
    EXPECT_EQ(w.findChild<TDBBrowse *>(QStringLiteral("oBrwContas"))->model()->rowCount(), 2);

    // Three digits find every number holding them, leading zeros included.
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("btFiltrar")), Qt::LeftButton);
    QTest::keyClicks(w.findChild<QLineEdit *>(QStringLiteral("edNosso")), QStringLiteral("123"));
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("btAplica")), Qt::LeftButton);
    settle();
    // "123" is found in B1's ...1234 and in B2's ...51230.
    EXPECT_EQ(rows(w), 2);
    // Seven digits with leading zeros match only B1, since B2's number does not hold 0001234.
    w.texto->setText(QStringLiteral("0001234"));
    w.Filtra();
    EXPECT_EQ(rows(w), 1);
}

TEST_F(Bills, UnreadableFilterDateIsRefused)
{
    TBoletos w(db.ds);
    w.show();
    QApplication::setActiveWindow(&w);
    settle();
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("btFiltrar")), Qt::LeftButton);
    // Each field is typed over in full. The start value is a real day; the end value names a day
    // its month lacks.
    for (const auto &[name, keys] : {std::pair{"edInicio", "01122026"}, std::pair{"edFim", "31112027"}}) {
        auto *date = w.findChild<TDBDateEdit *>(QString::fromLatin1(name));
        date->setFocus();
        date->selectAll();
        QTest::keyClicks(date, QString::fromLatin1(keys));
    }
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Alert, QStringLiteral("Data inválida"));
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("btAplica")), Qt::LeftButton);
    settle();
    EXPECT_EQ(w.findChild<QStackedWidget *>(QStringLiteral("pages"))->currentIndex(), 1); // not the start day alone
    // The refused filter leaves the list as it was.
    EXPECT_EQ(rows(w), 2);
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(Bills, ACancelledBillOffersOnlyTheReport)
{
    TBoletos w(db.ds);
    // The screen is never shown. Each caption call moves the current row and builds a fresh menu,
    // which the unique_ptr owns and frees.
    auto *grid = w.findChild<TDBBrowse *>(QStringLiteral("oBrw"));
    const auto captions = [&](int row) {
        grid->setCurrentIndex(grid->model()->index(row, 0));
        std::unique_ptr<QMenu> menu(w.printMenu());
        QStringList out;
        for (QAction *a : menu->actions())
            out << a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (off)"));
        return out;
    };
    // Row 0 is the cancelled B2: its bill entry is renamed and disabled while the report stays
    // enabled. Row 1, B1, offers both enabled.
    EXPECT_EQ(captions(0), (QStringList{QStringLiteral("Boleto cancelado (off)"), QStringLiteral("Relatório")}));
    EXPECT_EQ(captions(1), (QStringList{QStringLiteral("Boleto"), QStringLiteral("Relatório")}));
}

TEST_F(Bills, AnAccountViewShowsTheBillOfTheAccountsOwnStore)
{
    // Account 0000300 is B3's only account.
    TEditaFatura view(db.ds, QStringLiteral("0000300")); // store 000002, the second in the list
    test::DialogScript dialogs;
    // The script takes the TBoletos window that VerBoleto opens, checks it and ends it with result
    // 1.
    dialogs.expectWindow(QStringLiteral("TBoletos"), [](QDialog &d) {
        d.show();
        settle();
        auto &bills = static_cast<TBoletos &>(d);
        EXPECT_EQ(bills.findChild<QComboBox *>(QStringLiteral("cmbLoja"))->currentData().toString(), QStringLiteral("000002"));
        // Only the account's own bill is listed, though B4 shares the store.
        EXPECT_EQ(rows(bills), 1);
        EXPECT_EQ(bills.currentBill(), QStringLiteral("B3"));
        return 1;
    });
    view.VerBoleto();
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(Bills, CancelledBillsAcknowledged)
{
    TFmMostraCancelados w(db.ds);
    // Only the cancelled bills, B2 and B4, are listed.
    ASSERT_EQ(w.findChild<TDBBrowse *>(QStringLiteral("oBrw"))->model()->rowCount(), 2);
    w.MarcaRevisado();
    // Marking the current bill clears its review flag: three flagged rows drop to two, and the
    // bill stays in the list.
    EXPECT_EQ(db.value(QStringLiteral("SELECT count(*) FROM agrupnos WHERE revisar")).toInt(), 2);
    EXPECT_EQ(w.findChild<TDBBrowse *>(QStringLiteral("oBrw"))->model()->rowCount(), 2); // still listed
    test::DialogScript dialogs;
    // The scripted answer 1 to the yes/no question lets MarcaTodos run. The count falling to zero
    // shows it also clears B3, which is not cancelled.
    dialogs.expect(DialogKind::NoYes, QStringLiteral("Certeza que irá marcar todos como revisados?"), 1);
    w.MarcaTodos();
    EXPECT_EQ(db.value(QStringLiteral("SELECT count(*) FROM agrupnos WHERE revisar")).toInt(), 0);
}

} // namespace
} // namespace tivra
