/*
 * Tests the product report and its window against a small fixture database with two extra
 * products, two requests and one invoice line. Most tests print through a printer that keeps each
 * drawn text, then pick texts out by their position on the page. The period and filter cases are
 * parameterised over option sets. One case counts the SQL statements SQLite traces, to see which
 * detail tables a run reads. The window tests drive the date fields and buttons with simulated
 * keys and clicks, scripting in advance the dialogs each step must raise.
 */
#include "pages/page_painter.h"
#include "reports/printer.h"
#include "reports/products_report.h"
#include "reports/t_imprime_produto.h"
#include "requests/t_cadastro_produto.h"
#include "dialog_script.h"
#include "fixed_clock.h"
#include "page_tools.h"
#include "printout_support.h"
#include "request_fixture.h"
#include "settle.h"
#include "typed_keys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace tivra {
namespace {

using test::findText;
using test::recordedTexts;
using test::settle;

// Adds to the request fixture two products whose descriptions hold an apostrophe and double
// quotes, requests dated 3 November and 5 December, and one invoice of 6 December with its line;
// the doubled quote inside the SQL literal stores a single apostrophe.
struct ReportInstall : test::RequestInstall
{
    ReportInstall()
    {
        sql({"INSERT INTO produto (ccdprod, codunid, descr, ccdmarca) VALUES ('0000016', '001', 'BISCOITO D''AGUA', '0001'), "
             "('0000017', '001', 'BISCOITO \"MARIA\"', '0001')",
             "INSERT INTO solicit (codigo, ccdfic, ccdlis, data) VALUES ('abcd000001', '000001', 'PAUTA01', '2026-11-03'), "
             "('abce000002', '000001', 'PAUTA01', '2026-12-05')",
             "INSERT INTO itemsol (ccdsol, itemseq, ccdprod, codunid, qtdeped, preco, status) VALUES "
             "('abcd000001', '001', '0000001', '001', 12, 10, 2), ('abce000002', '001', '0000002', '001', 3, 5.5, 0)",
             "INSERT INTO nfsaida (codigo, docum, dtemi) VALUES ('N00001', '123456', '2026-12-06')",
             "INSERT INTO itemnfs (ccdnf, itemseq, ccdprod, codunid, qtde, preco) VALUES ('N00001', '001', '0000001', '001', 5, 9.5)"});
    }
};

// Prints with the given options into a printer that keeps its pages and returns every text drawn;
// a failed print is recorded as a test failure, but the texts kept so far are still returned.
QList<test::RecordedText> print(ReportInstall &db, const ProductReportOptions &o)
{
    test::KeepingPrinter printer;
    EXPECT_TRUE(printProductReport(db.c(), o, printer));
    return recordedTexts(printer.kept);
}

// Keeps, in drawing order, only texts placed at x 300 and below y 292, which in the filter cases
// are exactly the product descriptions, so the result compares directly with an expected list.
QStringList productLines(const QList<test::RecordedText> &texts)
{
    QStringList out;
    for (const auto &t : texts)
        if (t.x == 300 && t.y > 292)
            out << t.text;
    return out;
}

// One period case: the start and end handed in, the end expected after the call, and whether a
// refusal text is expected.
struct PeriodCase
{
    const char *name;
    QDate from, to;
    QDate expectedTo;
    bool refused;
};

class ProductReportPeriod : public ::testing::TestWithParam<PeriodCase>
{
};

TEST_P(ProductReportPeriod, completesOrRefuses)
{
    const PeriodCase &k = GetParam();
    QDate from = k.from, to = k.to;
    // productReportPeriod returns a non-empty text when it refuses and can rewrite the end through
    // its reference argument; with a start of 1 December and no end, the third argument, 14
    // December, becomes the end.
    EXPECT_EQ(!productReportPeriod(from, to, QDate(2026, 12, 14)).isEmpty(), k.refused);
    EXPECT_EQ(to, k.expectedTo);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProductReportPeriod,
    ::testing::Values(PeriodCase{"none", {}, {}, {}, false},
                      PeriodCase{"startOnly", QDate(2026, 12, 1), {}, QDate(2026, 12, 14), false},
                      PeriodCase{"endBeforeStart", QDate(2026, 12, 10), QDate(2026, 12, 1), QDate(2026, 12, 1), true},
                      PeriodCase{"both", QDate(2026, 12, 1), QDate(2026, 12, 31), QDate(2026, 12, 31), false}),
    [](const auto &info) { return std::string(info.param.name); });

struct FilterCase
{
    const char *name;
    const char *brand;
    const char *text;
    bool movedOnly;
    QDate from;
    QStringList expected;
};

class ProductReportFilter : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P(ProductReportFilter, selectsTheProducts)
{
    const FilterCase &k = GetParam();
    test::FixedClock clock;
    ReportInstall db;
    ProductReportOptions o;
    o.brand = QString::fromLatin1(k.brand);
    o.text = QString::fromUtf8(k.text);
    o.movedOnly = k.movedOnly;
    o.from = k.from;
    // An end is set only together with a start, so a dated case covers its start to 31 December;
    // the cases without a start leave both dates unset.
    o.to = k.from.isValid() ? QDate(2026, 12, 31) : QDate();
    EXPECT_EQ(productLines(print(db, o)), k.expected);
}

// From 1 December the moved filter still keeps both products, through the 5 December request and
// the 6 December invoice; from 1 November it adds the 3 November request, so the list stays the
// same.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProductReportFilter,
    ::testing::Values(
        FilterCase{"everyProductByBrand", "", "", false, {},
                   {"ARROZ 5KG", "BISCOITO \"MARIA\"", "BISCOITO D'AGUA", "FEIJAO 1KG", "OLEO 900ML"}},
        FilterCase{"oneBrand", "0002", "", false, {}, {"FEIJAO 1KG", "OLEO 900ML"}},
        FilterCase{"apostrophe", "", "d'agua", false, {}, {"BISCOITO D'AGUA"}},
        FilterCase{"doubleQuotes", "0001", "\"maria\"", false, {}, {"BISCOITO \"MARIA\""}},
        FilterCase{"moved", "", "", true, {}, {"ARROZ 5KG", "FEIJAO 1KG"}},
        FilterCase{"movedInDecember", "", "", true, QDate(2026, 12, 1), {"ARROZ 5KG", "FEIJAO 1KG"}},
        FilterCase{"movedInNovemberOnly", "", "", true, QDate(2026, 11, 1), {"ARROZ 5KG", "FEIJAO 1KG"}}),
    [](const auto &info) { return std::string(info.param.name); });

// Statements run against the request and invoice lines, from SQLite's own trace.
struct DetailQueries
{
    // Counts of traced statements whose SQL text contains FROM itemsol or FROM itemnfs; one
    // statement can add to both counts.
    int requests = 0, invoices = 0;

    explicit DetailQueries(sqlite3 *db) : db_(db)
    {
        // Registers traced for every statement SQLite starts on this handle, passing this object
        // as the context pointer.
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &DetailQueries::traced, this);
    }
    // Clearing the trace with an empty mask keeps SQLite from calling back into an object that no
    // longer exists.
    ~DetailQueries() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }

private:
    static int traced(unsigned, void *self, void *stmt, void *)
    {
        // sqlite3_sql gives the statement's SQL text as prepared, so the match is on the query
        // text and not on its bound values.
        const QByteArray sql(sqlite3_sql(static_cast<sqlite3_stmt *>(stmt)));
        auto *q = static_cast<DetailQueries *>(self);
        q->requests += sql.contains("FROM itemsol") ? 1 : 0;
        q->invoices += sql.contains("FROM itemnfs") ? 1 : 0;
        return 0;
    }
    sqlite3 *db_;
};

struct DetailCase
{
    const char *name;
    bool requests, invoices, movedOnly;
};

class ProductReportDetails : public ::testing::TestWithParam<DetailCase>
{
};

// A report of products alone (the usual, over the whole catalogue) reads no request or invoice
// line: only the lines it prints or filters by.
TEST_P(ProductReportDetails, readsOnlyTheLinesItPrintsOrFiltersBy)
{
    const DetailCase &k = GetParam();
    test::FixedClock clock;
    ReportInstall db;
    ProductReportOptions o;
    o.requests = k.requests;
    o.invoices = k.invoices;
    o.movedOnly = k.movedOnly;
    DetailQueries queries(db.c().handle());
    print(db, o);
    // Request lines must be read exactly when they are printed or when the moved filter needs
    // them; the same rule holds for invoice lines.
    EXPECT_EQ(queries.requests > 0, k.requests || k.movedOnly) << queries.requests;
    EXPECT_EQ(queries.invoices > 0, k.invoices || k.movedOnly) << queries.invoices;
}

INSTANTIATE_TEST_SUITE_P(Options, ProductReportDetails,
                         ::testing::Values(DetailCase{"productsAlone", false, false, false},
                                           DetailCase{"requestLines", true, false, false},
                                           DetailCase{"invoiceLines", false, true, false},
                                           DetailCase{"movedOnly", false, false, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ProductReport, brandHeadingsAndDetailLines)
{
    test::FixedClock clock;
    ReportInstall db;
    ProductReportOptions o;
    o.brandText = QStringLiteral(" Todas");
    o.requests = o.invoices = true;
    o.from = QDate(2026, 11, 1);
    o.to = QDate(2026, 12, 31);
    // Both detail kinds over November and December, so each request and the invoice line print
    // under their product.
    const auto texts = print(db, o);
    const auto tio = findText(texts, QStringLiteral("TIO JOAO"));
    const auto camil = findText(texts, QStringLiteral("CAMIL"));
    // Brand headings are drawn at x 70 in style 2, and the first brand's heading lies above the
    // second's.
    EXPECT_EQ(tio.x, 70);
    EXPECT_EQ(tio.style, 2);
    EXPECT_LT(tio.y, camil.y);
    // a rule between brands, none above the first
    const auto sol = findText(texts, QStringLiteral("SOL"));
    ASSERT_FALSE(sol.text.isEmpty());
    QStringList line;
    const auto arroz = findText(texts, QStringLiteral("ARROZ 5KG"));
    for (const auto &t : texts)
        if (t.y == arroz.y + 40)
            line << t.text;
    // The request line holds the request date, the last six characters of its code, the quantity
    // right-aligned to five places, the price with a decimal comma padded to ten places, and the
    // status.
    EXPECT_EQ(line, (QStringList{"SOL", "03/11/2026", "000001", "   12", "     10,00", "  2"}));
    line.clear();
    for (const auto &t : texts)
        if (t.y == arroz.y + 80)
            line << t.text;
    EXPECT_EQ(line, (QStringList{"N.F.", "06/12/2026", "123456", "    5", "      9,50"}));
    // Looking the text up by its label returns the whole text, which must end with both dates as
    // dd/MM/yyyy.
    EXPECT_EQ(findText(texts, QStringLiteral("Período de movimentação:  ")).text,
              QStringLiteral("Período de movimentação:  01/11/2026 até 31/12/2026"));
}

TEST(ProductReport, periodLimitsTheDetailLines)
{
    test::FixedClock clock;
    ReportInstall db;
    ProductReportOptions o;
    o.requests = true;
    o.from = QDate(2026, 12, 1);
    o.to = QDate(2026, 12, 31);
    const auto texts = print(db, o);
    // The request column shows the last six characters of the request code: abce000002 of 5
    // December prints 000002, while abcd000001 of 3 November falls before the period and prints
    // nothing.
    EXPECT_EQ(findText(texts, QStringLiteral("000001")).text, QString());
    EXPECT_EQ(findText(texts, QStringLiteral("000002")).text, QStringLiteral("000002"));
}

TEST(ProductReport, cancelledLeavesNoDocumentAndNoPreview)
{
    test::FixedClock clock;
    ReportInstall db;
    TPrinter printer;
    int shown = 0;
    printer.presenter = [&](const PageDocument &) { ++shown; };
    int asked = 0;
    // The cancel check answers false the first time and true from the second on, so printing stops
    // after it has started, and the call must then return false.
    EXPECT_FALSE(printProductReport(db.c(), {}, printer, [&] { return ++asked > 1; }));
    EXPECT_EQ(shown, 0);
    // A cancelled print leaves the printer's document empty and never reaches the presenter.
    EXPECT_TRUE(printer.document().isEmpty());
}

TEST(ProductReport, windowRefusesAnEndBeforeTheStartAndCancelsOnTheQuestion)
{
    test::FixedClock clock;
    ReportInstall db;
    test::KeepingPrinter printer;
    TImprimeProduto w(db.ds);
    w.printer = &printer;
    w.show();
    settle();
    auto *from = w.findChild<QLineEdit *>(QStringLiteral("dataIni"));
    auto *to = w.findChild<QLineEdit *>(QStringLiteral("dataFim"));
    from->setFocus();
    QTest::keyClick(from, Qt::Key_Home);
    // Home puts the cursor at the start of the field, so the eight digits fill it as day, month
    // and year.
    test::typeText(from, QStringLiteral("10122026"));
    to->setFocus();
    QTest::keyClick(to, Qt::Key_Home);
    test::typeText(to, QStringLiteral("01122026"));
    auto *print = w.findChild<QPushButton *>(QStringLiteral("btnImprimir"));
    {
        // The alert is scripted only for this click; an end before the start must be refused
        // before anything is previewed.
        test::DialogScript dialogs;
        dialogs.expect(DialogKind::Alert, QStringLiteral("A data final não pode ser menor que a data inicial"));
        QTest::mouseClick(print, Qt::LeftButton);
    }
    EXPECT_FALSE(printer.previewed);

    to->clear();
    auto *cancel = w.findChild<QPushButton *>(QStringLiteral("btnCancela"));
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::NoYes, QStringLiteral("Deseja cancelar a impressão?"), 1);
    // The single shot runs only once the event loop turns, which happens during the print started
    // by the next click, so Cancel is pressed mid-print and the scripted question is answered with
    // 1.
    QTimer::singleShot(0, cancel, [cancel] { QTest::mouseClick(cancel, Qt::LeftButton); });
    QTest::mouseClick(print, Qt::LeftButton);
    settle();
    EXPECT_TRUE(w.lCancel);
    EXPECT_FALSE(printer.previewed);
    EXPECT_EQ(to->text(), QStringLiteral("14/12/2026")); // a start without an end ends today
}

TEST(ProductReport, fromTheCatalogueTakesItsBrandAndTextAndPrintsToPdf)
{
    test::FixedClock clock;
    ReportInstall db;
    TCadastroProduto catalogue(db.ds);
    catalogue.show();
    settle();
    catalogue.findChild<QComboBox *>(QStringLiteral("cmbMarca"))->setCurrentIndex(1); // TIO JOAO
    catalogue.setProperty("texto", QStringLiteral("biscoito"));
    // Given the catalogue, the report window copies the catalogue's brand selection and its texto
    // property into its own fields.
    TImprimeProduto w(db.ds, &catalogue);
    EXPECT_EQ(w.findChild<QComboBox *>(QStringLiteral("cmbMarca"))->currentText(), QStringLiteral("TIO JOAO"));
    EXPECT_EQ(w.findChild<QLineEdit *>(QStringLiteral("texto"))->text(), QStringLiteral("biscoito"));
    TPrinter printer;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("produtos.pdf"));
    // The presenter writes the finished document to a PDF in the temporary directory, so the
    // checks read its text back from page 1.
    printer.presenter = [&](const PageDocument &doc) { ASSERT_TRUE(writePdf(doc, pdf)); };
    w.printer = &printer;
    ASSERT_TRUE(w.Imprimir());
    const QString text = test::pdfPageText(pdf, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("RELATÓRIO PRODUTOS"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("BISCOITO D'AGUA"))) << text.toStdString();
    // Only products matching both the brand and the text are printed, so ARROZ 5KG must not
    // appear.
    EXPECT_FALSE(text.contains(QStringLiteral("ARROZ"))) << text.toStdString();
}

} // namespace
} // namespace tivra
