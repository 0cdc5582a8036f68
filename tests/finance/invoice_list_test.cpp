/*
 * Drives the invoice list window and the invoice view over the fixture's seed rows with a fixed
 * clock. The tests cover the store and brand filters, item columns, the access key, the receipt
 * date edited in the grid and in its dialog, and the view of a missing invoice. A few plain tests
 * also cover receiptDateProblem, PRD_ABREVIA_COD and IMPRIMEESPELHONOTA. Expected alerts and
 * windows are queued on a test::DialogScript before the action that raises them, and pending() of
 * zero shows each one was consumed. settle() runs after each change so grids and labels are up to
 * date before they are read.
 */
#include "base/dialogs.h"
#include "base/services.h"
#include "finance/danfe_print.h"
#include "data/db/connection.h"
#include "domain/agenda_codes.h"
#include "finance/receipt_date.h"
#include "finance/t_consulta_nf_saida.h"
#include "finance/t_visualiza_nfs.h"
#include "ui/controls/t_db_date_edit.h"
#include "ui/grid/t_db_browse.h"
#include "dialog_script.h"
#include "finance_fixture.h"
#include "fixed_clock.h"
#include "settle.h"

#include <QApplication>
#include <QClipboard>
#include <QUrl>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tivra {
namespace {

using test::FinanceInstall;
using test::settle;

// Reads the cell as the grid's model formats it, trimmed so that padding and alignment do not
// matter.
QString cell(TDBBrowse *grid, int row, int column)
{
    return grid->browseModel()->cellText(row, column).trimmed();
}

// A missing grid records a failure naming it, but the test goes on with the pointer returned.
TDBBrowse *gridOf(QWidget &w, const char *name)
{
    auto *g = w.findChild<TDBBrowse *>(QString::fromLatin1(name));
    EXPECT_NE(g, nullptr) << name;
    return g;
}

// The rules are checked in this order: an empty date passes, then a date after today is refused,
// then a date before the issue date, then any year before 2004. So a 2003 date after a 2003 issue
// date fails only on the year, and the first day of 2004 passes, because the issue date's own year
// is not checked.
TEST(ReceiptDate, ChecksInOrder)
{
    const QDate today(2026, 12, 14);
    const QDate issued(2026, 12, 1);
    const struct
    {
        QDate date;
        QDate issued;
        const char *problem;
    } cases[] = {
        {QDate(), issued, ""},
        {today, issued, ""},
        {issued, issued, ""},
        {today.addDays(1), issued, "A data não pode ser maior que a data atual"},
        {issued.addDays(-1), issued, "A data não pode ser menor que a data de emissão"},
        {QDate(2003, 12, 31), QDate(2003, 1, 1), "O ano não pode ser menor que 2004"},
        {QDate(2004, 1, 1), QDate(2003, 1, 1), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(receiptDateProblem(c.date, c.issued, today), QString::fromUtf8(c.problem)) << c.date.toString().toStdString();
}

// Leading zeros are dropped from the code and from the unit, which are joined by a dash: 0000010
// with 012 gives 10-12. A blank unit or an empty code gives empty text.
TEST(ProductCode, WithoutLeadingZeros)
{
    EXPECT_EQ(PRD_ABREVIA_COD(QStringLiteral("0001234"), QStringLiteral("001")), QStringLiteral("1234-1"));
    EXPECT_EQ(PRD_ABREVIA_COD(QStringLiteral("0001234"), QStringLiteral("   ")), QString());
    EXPECT_EQ(PRD_ABREVIA_COD(QString(), QStringLiteral("001")), QString());
    EXPECT_EQ(PRD_ABREVIA_COD(QStringLiteral("0000010"), QStringLiteral("012")), QStringLiteral("10-12"));
}

class InvoiceList : public ::testing::Test
{
protected:
    // Shows the window and lets pending events run, so the grids have loaded before a test reads
    // them.
    std::unique_ptr<TConsultaNFSaida> open()
    {
        auto w = std::make_unique<TConsultaNFSaida>(db.ds);
        w->show();
        settle();
        return w;
    }
    FinanceInstall db;
    test::FixedClock clock{QDateTime(QDate(2026, 12, 14), QTime(10, 0))};
};

TEST_F(InvoiceList, StoreAndBrandFilterInvoicesAndItems)
{
    // On open, the first store is chosen and its two invoices are listed. The brand list starts
    // with Todas, followed by the brands of that store's items in name order.
    auto w = open();
    TDBBrowse *notas = gridOf(*w, "oBrwNotas");
    TDBBrowse *items = gridOf(*w, "oBrwItems");
    ASSERT_EQ(notas->model()->rowCount(), 2);
    EXPECT_EQ(cell(notas, 0, 0), QStringLiteral("1240")); // newest first
    auto *brands = w->findChild<QComboBox *>(QStringLiteral("cbMarca"));
    ASSERT_EQ(brands->count(), 3);
    EXPECT_EQ(brands->itemText(0), QStringLiteral("Todas"));
    EXPECT_EQ(brands->itemText(1), QStringLiteral("CAMIL"));

    // The item with no product row has no brand, so filtering on TIO JOAO keeps only the two brand
    // 0001 items of invoice 1234.
    brands->setCurrentIndex(2); // TIO JOAO
    settle();
    ASSERT_EQ(notas->model()->rowCount(), 1);
    EXPECT_EQ(cell(notas, 0, 0), QStringLiteral("1234"));
    EXPECT_EQ(items->model()->rowCount(), 2); // only that brand's items

    brands->setCurrentIndex(0);
    auto *stores = w->findChild<QComboBox *>(QStringLiteral("cmbLoja"));
    // With no invoices there are no items, so the brand list keeps only Todas.
    stores->setCurrentIndex(1); // a store without invoices
    settle();
    EXPECT_EQ(notas->model()->rowCount(), 0);
    EXPECT_EQ(items->model()->rowCount(), 0);
    EXPECT_EQ(gridOf(*w, "oBrwFaturas")->model()->rowCount(), 0);
    EXPECT_EQ(brands->count(), 1);
}

TEST_F(InvoiceList, ItemsWithoutProductAreShownAndUnitCostFollowsThePack)
{
    auto w = open();
    TDBBrowse *notas = gridOf(*w, "oBrwNotas");
    // Rows are newest first, so row 1 is invoice 1234.
    notas->setCurrentIndex(notas->model()->index(1, 0)); // invoice 1234
    settle();
    TDBBrowse *items = gridOf(*w, "oBrwItems");
    ASSERT_EQ(items->model()->rowCount(), 3);
    EXPECT_EQ(cell(items, 0, 1), QStringLiteral("ARROZ 5KG"));
    EXPECT_EQ(cell(items, 0, 7), QStringLiteral("12,00"));  // (120.5 - 0.5) / 10
    EXPECT_EQ(cell(items, 1, 7), QStringLiteral("-1,00"));  // numerator not above 0: itself
    EXPECT_EQ(cell(items, 2, 1), QString());                // no product row, still listed
    // The item without a product row still gets a unit cost, 9.9 with no verba over a quantity of
    // 1.
    EXPECT_EQ(cell(items, 2, 7), QStringLiteral("9,90"));
    EXPECT_EQ(gridOf(*w, "oBrwFaturas")->model()->rowCount(), 2);
    // The 44-digit key is shown in eleven groups of four.
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("lbChave"))->text(),
              QStringLiteral("3526 0612 3456 7800 0195 5500 1000 0012 3411 0203 0403"));
    // The first item answers a request item.
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("lbSolCodigo"))->text(), QStringLiteral("SOL0000001"));
    // These values come from request item 007, reached through the itemana row for invoice 000010,
    // item 001.
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("lbSolQtde"))->text(), QStringLiteral("12"));
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("lbSolPreco"))->text(), QStringLiteral("119,90"));
}

TEST_F(InvoiceList, LookUpsFollowIndexes)
{
    auto w = open();
    // Clearing the recorded scans first means only the queries run by the selections below are
    // judged. Any statement that walked a whole table is then reported with its SQL and row count.
    db.c().resetScans();
    TDBBrowse *notas = gridOf(*w, "oBrwNotas");
    notas->setCurrentIndex(notas->model()->index(1, 0));
    gridOf(*w, "oBrwItems")->setCurrentIndex(gridOf(*w, "oBrwItems")->model()->index(1, 0));
    w->findChild<QComboBox *>(QStringLiteral("cbMarca"))->setCurrentIndex(1);
    settle();
    for (const db::StatementScans &s : db.c().scans())
        ADD_FAILURE() << s.sql.toStdString() << " scanned " << s.fullScanSteps << " rows";
}

TEST_F(InvoiceList, ReceiptDateInTheGridIsChecked)
{
    auto w = open();
    TDBBrowse *notas = gridOf(*w, "oBrwNotas");
    QAbstractItemModel *model = notas->model();
    // Column 3 holds the receipt date, and row 0 is the newest invoice.
    const QModelIndex received = model->index(0, 3); // invoice 1240, issued 05/12/2026
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Alert, QStringLiteral("A data não pode ser maior que a data atual"));
    // A date after the fixed today is refused with an alert, and setData reports false. The null
    // check below shows nothing was written.
    EXPECT_FALSE(model->setData(received, QDate(2026, 12, 15)));
    dialogs.expect(DialogKind::Alert, QStringLiteral("A data não pode ser menor que a data de emissão"));
    EXPECT_FALSE(model->setData(received, QDate(2026, 12, 4)));
    EXPECT_TRUE(db.value(QStringLiteral("SELECT dtretirada FROM nfsaida WHERE codigo = '000011'")).isNull());
    // The issue date itself passes and is stored in ISO form.
    EXPECT_TRUE(model->setData(received, QDate(2026, 12, 5)));
    EXPECT_EQ(db.value(QStringLiteral("SELECT dtretirada FROM nfsaida WHERE codigo = '000011'")).toString(),
              QStringLiteral("2026-12-05"));
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(InvoiceList, ReceiptDateTypedInTheGrid)
{
    auto w = open();
    // Key clicks reach the grid only while its window is active and the grid has focus.
    QApplication::setActiveWindow(w.get());
    TDBBrowse *notas = gridOf(*w, "oBrwNotas");
    notas->setFocus();
    notas->setCurrentIndex(notas->model()->index(0, 3)); // "Recepcionado em" of invoice 1240
    const auto typeDate = [&](const QString &keys) {
        // F2 opens the cell editor, which is found by its object name cellDate.
        QTest::keyClick(notas, Qt::Key_F2);
        settle();
        auto *editor = notas->findChild<TDBDateEdit *>(QStringLiteral("cellDate"));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, keys);
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
    };
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Alert, QStringLiteral("A data não pode ser menor que a data de emissão"));
    // Digits are typed as day, month and year with no separators. This date is before the issue
    // date, and that check fires ahead of the 2004 year floor, so only its alert is expected.
    typeDate(QStringLiteral("01012003"));
    EXPECT_TRUE(db.value(QStringLiteral("SELECT dtretirada FROM nfsaida WHERE codigo = '000011'")).isNull());
    typeDate(QStringLiteral("06122026"));
    EXPECT_EQ(db.value(QStringLiteral("SELECT dtretirada FROM nfsaida WHERE codigo = '000011'")).toString(),
              QStringLiteral("2026-12-06"));
    EXPECT_EQ(cell(notas, 0, 3), QStringLiteral("06/12/2026"));
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(InvoiceList, ReceiptWindowAppliesTheSameChecks)
{
    auto w = open();
    test::DialogScript dialogs;
    // The receipt dialog is handed to this callback instead of running on its own. A future date
    // leaves it open with an alert, a valid date then confirms it, and the callback returns the
    // dialog's result.
    dialogs.expectWindow(QStringLiteral("TNotaRetirada"), [&](QDialog &d) {
        d.show();
        QApplication::setActiveWindow(&d);
        auto *edit = d.findChild<TDBDateEdit *>(QStringLiteral("dtRetirada"));
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("20122026"));
        QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("btConfirma")), Qt::LeftButton);
        EXPECT_TRUE(d.isVisible()); // refused: still open
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("10122026"));
        QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("btConfirma")), Qt::LeftButton);
        return d.result();
    });
    dialogs.expect(DialogKind::Alert, QStringLiteral("A data não pode ser maior que a data atual"));
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("btRetirada")), Qt::LeftButton);
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(db.value(QStringLiteral("SELECT dtretirada FROM nfsaida WHERE codigo = '000011'")).toString(),
              QStringLiteral("2026-12-10"));
}

// Emptying the cell empties the stored date, as the receipt window does; the grid never shows
// an empty cell over a stored date.
TEST_F(InvoiceList, ReceiptDateEmptiedInTheGrid)
{
    // A stored date is set first so that emptying the cell has something to clear.
    db.sql({"UPDATE nfsaida SET dtretirada = '2026-12-10' WHERE codigo = '000011'"});
    auto w = open();
    QApplication::setActiveWindow(w.get());
    TDBBrowse *notas = gridOf(*w, "oBrwNotas");
    notas->setFocus();
    notas->setCurrentIndex(notas->model()->index(0, 3));
    QTest::keyClick(notas, Qt::Key_F2);
    settle();
    auto *editor = notas->findChild<TDBDateEdit *>(QStringLiteral("cellDate"));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
    EXPECT_TRUE(db.value(QStringLiteral("SELECT dtretirada FROM nfsaida WHERE codigo = '000011'")).isNull());
    // An empty cell may still show the date separators, so slashes are removed before checking for
    // blank.
    EXPECT_TRUE(cell(notas, 0, 3).remove(u'/').trimmed().isEmpty());
    // Reopening the window shows that the database was cleared, not just the editor.
    w.reset();
    auto again = open();
    EXPECT_TRUE(cell(gridOf(*again, "oBrwNotas"), 0, 3).remove(u'/').trimmed().isEmpty());
}

// Digits that make no date (a day the month lacks, a day and month without the year) are refused
// in the grid and in the receipt window alike; the stored date stays.
TEST_F(InvoiceList, UnreadableReceiptDateKeepsTheStoredOne)
{
    db.sql({"UPDATE nfsaida SET dtretirada = '2026-12-10' WHERE codigo = '000011'"});
    const auto stored = [&] {
        return db.value(QStringLiteral("SELECT dtretirada FROM nfsaida WHERE codigo = '000011'")).toString();
    };
    // Each typed value gets a fresh window. The date with 31 in November is impossible, and four
    // digits give no year.
    for (const char *typed : {"31112026", "1512"}) {
        SCOPED_TRACE(typed);
        auto w = open();
        QApplication::setActiveWindow(w.get());
        TDBBrowse *notas = gridOf(*w, "oBrwNotas");
        notas->setFocus();
        notas->setCurrentIndex(notas->model()->index(0, 3));
        test::DialogScript dialogs;
        // The alert is queued before F2, because the refusal comes while the editor is being
        // committed.
        dialogs.expect(DialogKind::Alert, QStringLiteral("Data inválida"));
        QTest::keyClick(notas, Qt::Key_F2);
        settle();
        auto *editor = notas->findChild<TDBDateEdit *>(QStringLiteral("cellDate"));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, QString::fromLatin1(typed));
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
        EXPECT_EQ(stored(), QStringLiteral("2026-12-10"));
        EXPECT_EQ(cell(notas, 0, 3), QStringLiteral("10/12/2026"));

        dialogs.expectWindow(QStringLiteral("TNotaRetirada"), [&](QDialog &d) {
            d.show();
            QApplication::setActiveWindow(&d);
            auto *edit = d.findChild<TDBDateEdit *>(QStringLiteral("dtRetirada"));
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromLatin1(typed));
            QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("btConfirma")), Qt::LeftButton);
            EXPECT_TRUE(d.isVisible()); // refused: still open
            // Cancel closes the dialog that refused the date, without writing.
            QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("btCancela")), Qt::LeftButton);
            return d.result();
        });
        dialogs.expect(DialogKind::Alert, QStringLiteral("Data inválida"));
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("btRetirada")), Qt::LeftButton);
        EXPECT_EQ(stored(), QStringLiteral("2026-12-10"));
        EXPECT_EQ(cell(notas, 0, 3), QStringLiteral("10/12/2026"));
        EXPECT_EQ(dialogs.pending(), 0);
    }
}

TEST_F(InvoiceList, EnterOpensTheInvoiceView)
{
    auto w = open();
    TDBBrowse *notas = gridOf(*w, "oBrwNotas");
    notas->setFocus();
    test::DialogScript dialogs;
    dialogs.expectWindow(QStringLiteral("TVisualizaNFS"), [&](QDialog &d) {
        // The callback receives a QDialog, and the view's own type is needed to call found().
        auto &view = static_cast<TVisualizaNFS &>(d);
        EXPECT_TRUE(view.found());
        EXPECT_EQ(d.findChild<QLabel *>(QStringLiteral("DOCUM"))->text(), QStringLiteral("1240"));
        EXPECT_EQ(d.findChild<QLabel *>(QStringLiteral("VLRTOTAL"))->text().trimmed(), QStringLiteral("80,00"));
        auto *items = d.findChild<TDBBrowse *>(QStringLiteral("oBrwItems"));
        // Product 0000002 with unit 001 is shown shortened to 2-1.
        EXPECT_EQ(cell(items, 0, 0), QStringLiteral("2-1"));
        return 1;
    });
    QTest::keyClick(notas, Qt::Key_Return);
    EXPECT_EQ(dialogs.pending(), 0);
}

// Prices, quantities and subtotals as stored, never rounded to whole units.
TEST_F(InvoiceList, InvoiceViewShowsItemsAsStored)
{
    // Subtotals are quantity times price, for example 5 × 498.41 = 2492.05 and 2.5 × 0.9875 =
    // 2.46875, which shows as 2,4688. Quantity 5 shows no decimals, while 41.667 keeps its three.
    db.sql({"INSERT INTO nfsaida (codigo, docum, dtemi, ccdfic, ccdcfop, vlrtotal, data) VALUES "
            "('300005', '300005', '2026-12-05', '000001', '5102', 2494.52, '2026-12-05')",
            "INSERT INTO itemnfs (ccdnf, itemseq, ccdprod, codunid, qtde, preco, icms, reducao, ipi, ccdcfop) VALUES "
            "('300005', '001', '0000001', '001', 5, 498.41, 17.5, 0, 0, '5102'), "
            "('300005', '002', '0000003', '001', 2.5, 0.9875, 12, 41.667, 1.2345, '5102')"});
    TVisualizaNFS view(db.ds, QStringLiteral("300005"));
    auto *items = view.findChild<TDBBrowse *>(QStringLiteral("oBrwItems"));
    struct Row
    {
        const char *icms, *reducao, *qtde, *preco, *subtotal, *ipi;
    };
    const Row rows[] = {{"17,50", "0,00", "5", "498,41", "2.492,05", "0,00"},
                        {"12,00", "41,667", "2,5", "0,9875", "2,4688", "1,2345"}};
    for (int r = 0; r < 2; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(cell(items, r, 3), QString::fromUtf8(rows[r].icms));
        EXPECT_EQ(cell(items, r, 4), QString::fromUtf8(rows[r].reducao));
        EXPECT_EQ(cell(items, r, 5), QString::fromUtf8(rows[r].qtde));
        EXPECT_EQ(cell(items, r, 6), QString::fromUtf8(rows[r].preco));
        EXPECT_EQ(cell(items, r, 7), QString::fromUtf8(rows[r].subtotal));
        EXPECT_EQ(cell(items, r, 8), QString::fromUtf8(rows[r].ipi));
    }
}

TEST_F(InvoiceList, ViewOfAMissingInvoiceSaysSoAndOpensEmpty)
{
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Alert, QStringLiteral("Nota Fiscal não foi encontrada..."));
    // The alert comes while the view is being built, so it has to be queued before construction.
    // The labels stay empty.
    TVisualizaNFS view(db.ds, QStringLiteral("999999"));
    EXPECT_FALSE(view.found());
    EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("DOCUM"))->text(), QString());
}

} // namespace
} // namespace tivra

namespace tivra {
namespace {

TEST_F(InvoiceList, KeyStripCopiesAndOpensThePortalWithAValidKeyOnly)
{
    auto w = open();
    TDBBrowse *notas = gridOf(*w, "oBrwNotas");
    notas->setCurrentIndex(notas->model()->index(1, 0)); // invoice 1234, with its key
    settle();
    // The clipboard gets the 44 digits as stored, without the spaces the label shows.
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("btCopiaChave")), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("35260612345678000195550010000012341102030403"));

    QList<QUrl> opened;
    // The desktop URL opener is swapped for a recorder so no browser opens, and it is put back at
    // the end of the test.
    const auto previous = services().desktop.openUrl;
    services().desktop.openUrl = [&](const QUrl &url) {
        opened << url;
        return true;
    };
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("btPortal")), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    // Only the query is compared, and the invoice key travels in it as the nfe value.
    EXPECT_EQ(opened.first().query(), QStringLiteral("tipoConsulta=completa&tipoConteudo=XbSeqxE8pl8=&nfe="
                                                     "35260612345678000195550010000012341102030403"));

    // Invoice 1240 has an empty key, so the portal button raises an alert and opens nothing, and
    // the count stays at one.
    notas->setCurrentIndex(notas->model()->index(0, 0)); // invoice 1240, no key
    settle();
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Alert, QStringLiteral("não é válida"));
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("btPortal")), Qt::LeftButton);
    EXPECT_EQ(opened.size(), 1);
    services().desktop.openUrl = previous;
}

// XML that is not an NF-e and XML declaring a document type or entities each get their own alert.
// The third call raises no dialog, as pending() of zero confirms.
TEST(DanfePrint, SaysWhatWasWrongWithTheXml)
{
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Alert, QStringLiteral("O arquivo não é um XML de NF-e"));
    IMPRIMEESPELHONOTA(nullptr, "<html>nada</html>", QStringLiteral("55"));
    dialogs.expect(DialogKind::Alert, QStringLiteral("O XML declara tipo de documento ou entidades e foi recusado."));
    IMPRIMEESPELHONOTA(nullptr, "<!DOCTYPE NFe [<!ENTITY x \"y\">]><NFe><infNFe>&x;</infNFe></NFe>", QStringLiteral("55"));
    IMPRIMEESPELHONOTA(nullptr, "qualquer coisa", QStringLiteral("58")); // MDF-e: nothing
    EXPECT_EQ(dialogs.pending(), 0);
}

} // namespace
} // namespace tivra
