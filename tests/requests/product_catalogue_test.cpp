/*
 * Tests the product catalogue through three paths. These are the text filter of catalogueProducts,
 * the request and invoice items listed for one product, and the TCadastroProduto window that shows
 * them. CatalogueInstall adds products whose descriptions differ by case, accents, a percent sign,
 * digits and a quote. It also adds requests and invoices for product 0000001, so each filter case
 * has a known answer. The filter cases run as a parameterised suite named after each case. The
 * window tests drive the brand combo, options button and text box by keyboard, with settle() after
 * each step so the grids are read only after their queries finish.
 */
#include "base/class_registry.h"
#include "data/db/database.h"
#include "requests/product_catalogue.h"
#include "requests/t_cadastro_produto.h"
#include "ui/grid/t_db_browse.h"
#include "dialog_script.h"
#include "fixed_clock.h"
#include "request_fixture.h"
#include "settle.h"
#include "typed_keys.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tivra {
namespace {

using test::settle;

// Brand 0001 gets the mixed-case and accented rice rows and the biscuit; brand 0002 gets the
// integral rice and both SUCO rows. Product 0000001's three request items have statuses 0, 1 and
// 2, and their codes ascend in insertion order, so a highest-code-first listing reverses it.
struct CatalogueInstall : test::RequestInstall
{
    CatalogueInstall()
    {
        // The doubled quote in D''AGUA is the SQL escape, so the stored description is BISCOITO
        // D'AGUA.
        sql({"INSERT INTO produto (ccdprod, codunid, descr, ccdmarca) VALUES "
             "('0000010', '001', 'ARROZ INTEGRAL', '0002'), ('0000011', '001', 'Arroz parboilizado', '0001'), "
             "('0000012', '001', 'ÁRROZ ÉPICO', '0001'), ('0000013', '001', 'árroz épico fino', '0001'), "
             "('0000014', '001', 'SUCO 100% UVA', '0002'), ('0000015', '001', 'SUCO 1000 UVA', '0002'), "
             "('0000016', '001', 'BISCOITO D''AGUA', '0001')",
             "INSERT INTO solicit (codigo, ccdfic, ccdlis, data) VALUES ('aaaa000001', '000001', 'PAUTA01', '2026-12-01'), "
             "('aaab000009', '000001', 'PAUTA01', '2026-12-02'), ('aaac000004', '000002', 'PAUTA01', '2026-12-03')",
             "INSERT INTO itemsol (ccdsol, itemseq, ccdprod, codunid, qtdeped, preco, status) VALUES "
             "('aaaa000001', '001', '0000001', '001', 1, 10, 0), ('aaab000009', '001', '0000001', '001', 2, 10, 1), "
             "('aaac000004', '001', '0000001', '001', 3, 10, 2)",
             "INSERT INTO nfsaida (codigo, docum, dtemi) VALUES ('N00001', '123', '2026-12-05'), ('N00002', '456', '2026-12-06')",
             "INSERT INTO itemnfs (ccdnf, itemseq, ccdprod, codunid, qtde, preco) VALUES "
             "('N00001', '001', '0000001', '001', 5, 9.5), ('N00002', '001', '0000001', '001', 7, 9.8)"});
    }
};

// Pulls the CpDescr column of each row, keeping the order catalogueProducts returned.
QStringList descriptions(const QList<QVariantList> &rows)
{
    QStringList out;
    for (const QVariantList &r : rows)
        out << r.value(CpDescr).toString();
    return out;
}

// One filter case: a brand code (empty for all brands), the typed text, and the descriptions
// expected in order.
struct FilterCase
{
    const char *name;
    const char *brand;
    const char *text;
    QStringList expected;
};

class CatalogueFilter : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P(CatalogueFilter, isLiteralAndIgnoresCaseAndAccents)
{
    const FilterCase &k = GetParam();
    CatalogueInstall db;
    bool ok = false;
    // The ok flag must come back true. Only then does an empty result, as in the underscore case,
    // mean no match rather than a failed query.
    const auto found = catalogueProducts(db.c(), QString::fromLatin1(k.brand), QString::fromUtf8(k.text), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(descriptions(found), k.expected);
}

// The expected lists show that the search ignores case and accents in both directions: árroz finds
// ARROZ, and epico finds ÉPICO. It also treats % and _ as plain characters, so 100% matches only
// SUCO 100% UVA, never SUCO 1000 UVA, and _ matches nothing. ARROZ 5KG, FEIJAO 1KG and OLEO 900ML
// are not inserted here and come from RequestInstall.
INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogueFilter,
    ::testing::Values(
        FilterCase{"arrozOfBrand", "0001", "arroz", {"ARROZ 5KG", "Arroz parboilizado", "ÁRROZ ÉPICO", "árroz épico fino"}},
        FilterCase{"accentedFindsPlain", "0001", "árroz", {"ARROZ 5KG", "Arroz parboilizado", "ÁRROZ ÉPICO", "árroz épico fino"}},
        FilterCase{"plainFindsAccented", "", "epico", {"ÁRROZ ÉPICO", "árroz épico fino"}},
        FilterCase{"accentedLowerFindsCapitals", "", "ÉPICO", {"ÁRROZ ÉPICO", "árroz épico fino"}},
        FilterCase{"percentIsLiteral", "", "100%", {"SUCO 100% UVA"}},
        FilterCase{"underscoreIsLiteral", "", "_", {}},
        FilterCase{"quote", "", "d'agua", {"BISCOITO D'AGUA"}},
        FilterCase{"everything", "", "", {"ARROZ 5KG", "ARROZ INTEGRAL", "Arroz parboilizado", "BISCOITO D'AGUA",
                                          "FEIJAO 1KG", "OLEO 900ML", "SUCO 100% UVA", "SUCO 1000 UVA", "ÁRROZ ÉPICO",
                                          "árroz épico fino"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ProductCatalogue, requestItemsHighestCodeFirstAndInvoiceItems)
{
    CatalogueInstall db;
    QStringList codes;
    // Column 7 of a request-item row holds the request code.
    for (const QVariantList &r : productRequestItems(db.c(), QStringLiteral("0000001"), QStringLiteral("001")))
        codes << r.value(7).toString();
    // Listed highest code first, with all three statuses included.
    EXPECT_EQ(codes, (QStringList{"aaac000004", "aaab000009", "aaaa000001"}));
    EXPECT_EQ(productInvoiceItems(db.c(), QStringLiteral("0000001"), QStringLiteral("001")).size(), 2);
    // A product with no request items yields an empty list.
    EXPECT_TRUE(productRequestItems(db.c(), QStringLiteral("0000002"), QStringLiteral("001")).isEmpty());

    // Clears the connection's statement records and repeats the three queries. Every statement
    // scans() then holds is reported as a failure, with its full-scan steps and auto-index rows,
    // so the queries must leave none.
    db.c().resetScans();
    productRequestItems(db.c(), QStringLiteral("0000001"), QStringLiteral("001"));
    productInvoiceItems(db.c(), QStringLiteral("0000001"), QStringLiteral("001"));
    catalogueProducts(db.c(), QStringLiteral("0001"), QString());
    for (const db::StatementScans &s : db.c().scans())
        ADD_FAILURE() << s.sql.toStdString() << " scanned " << s.fullScanSteps << " / auto " << s.autoIndexRows;
}

TEST(ProductCatalogue, windowFiltersByTypedTextAndShowsTheProductsMovements)
{
    test::FixedClock clock;
    CatalogueInstall db;
    TCadastroProduto w(db.ds);
    w.show();
    settle();
    // Ten products: the seven inserted here plus three from RequestInstall.
    EXPECT_EQ(w.productCount(), 10);
    auto *grid = w.findChild<TDBBrowse *>(QStringLiteral("oBrwProdutos"));
    EXPECT_EQ(grid->browseModel()->cellText(0, 0).trimmed(), QStringLiteral("1-1"));
    EXPECT_EQ(grid->browseModel()->cellText(0, 1), QStringLiteral("ARROZ 5KG"));
    EXPECT_EQ(grid->browseModel()->cellText(0, 2), QStringLiteral("TIO JOAO"));
    // The current product is 0000001, so its three requests and two invoices fill the lower grids.
    EXPECT_EQ(w.findChild<TDBBrowse *>(QStringLiteral("oBrwSol"))->model()->rowCount(), 3);
    EXPECT_EQ(w.findChild<TDBBrowse *>(QStringLiteral("oBrwNfs"))->model()->rowCount(), 2);

    auto *brand = w.findChild<QComboBox *>(QStringLiteral("cmbMarca"));
    brand->setFocus();
    QTest::keyClick(brand, Qt::Key_Down); // TIO JOAO
    settle();
    auto *more = w.findChild<QPushButton *>(QStringLiteral("btnOpcoes"));
    more->setFocus();
    // The options button reveals the text box. The clear button stays hidden until a text filter
    // has been applied.
    QTest::keyClick(more, Qt::Key_Space);
    settle();
    auto *box = w.findChild<QLineEdit *>(QStringLiteral("edTexto"));
    EXPECT_FALSE(w.findChild<QPushButton *>(QStringLiteral("btnLimpa"))->isVisibleTo(&w));
    test::typeText(box, QStringLiteral("epico"));
    QTest::keyClick(box, Qt::Key_Return);
    settle();
    // Return in the text box must filter without closing the window.
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(w.productCount(), 2); // typed without the accent
    EXPECT_EQ(grid->browseModel()->cellText(0, 1), QStringLiteral("ÁRROZ ÉPICO"));
    EXPECT_EQ(grid->browseModel()->cellText(0, 2), QStringLiteral("TIO JOAO"));
    // ÁRROZ ÉPICO has no requests, so the request grid follows the new current product and
    // empties.
    EXPECT_EQ(w.findChild<TDBBrowse *>(QStringLiteral("oBrwSol"))->model()->rowCount(), 0);

    QTest::keyClick(more, Qt::Key_Space);
    settle();
    auto *clear = w.findChild<QPushButton *>(QStringLiteral("btnLimpa"));
    // Once a text filter is applied, the clear button shows. Pressing it drops only the text,
    // leaving brand 0001's five products.
    EXPECT_TRUE(clear->isVisibleTo(&w));
    clear->setFocus();
    QTest::keyClick(clear, Qt::Key_Space);
    settle();
    EXPECT_EQ(w.productCount(), 5); // the brand stays chosen
}

TEST(ProductCatalogue, headerClicksOrderByKeyOrDescription)
{
    CatalogueInstall db;
    TCadastroProduto w(db.ds);
    w.show();
    settle();
    auto *grid = w.findChild<TDBBrowse *>(QStringLiteral("oBrwProdutos"));
    // Sort reports whether the column could be ordered. Column 0 orders by key, so 1-1 leads and
    // 16-1 closes the ten rows. Column 1 orders by description, where ARROZ 5KG comes first.
    ASSERT_TRUE(grid->Sort(0));
    settle();
    EXPECT_EQ(grid->browseModel()->cellText(0, 0).trimmed(), QStringLiteral("1-1"));
    EXPECT_EQ(grid->browseModel()->cellText(9, 0).trimmed(), QStringLiteral("16-1"));
    ASSERT_TRUE(grid->Sort(1));
    settle();
    EXPECT_TRUE(grid->browseModel()->cellText(0, 1).startsWith(QStringLiteral("ARROZ 5KG")));
}

TEST(ProductCatalogue, linksToWindowsThisVersionLacksSaySo)
{
    CatalogueInstall db;
    // Skipped when TVisualizaSOL is registered, since the button then opens the real view instead
    // of the notice.
    if (ClassRegistry::instance().hasWindow(QStringLiteral("TVisualizaSOL")))
        GTEST_SKIP() << "the request view is built in";
    TCadastroProduto w(db.ds);
    w.show();
    settle();
    auto *requests = w.findChild<TDBBrowse *>(QStringLiteral("oBrwSol"));
    // A request row must be current for the button to act on it.
    requests->setCurrentIndex(requests->model()->index(0, 0));
    test::DialogScript dialogs;
    // The info dialog raised by the click must contain the text não está disponível.
    dialogs.expect(DialogKind::Info, QStringLiteral("não está disponível"));
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("btnVisualizaSol")), Qt::LeftButton);
}

} // namespace
} // namespace tivra
