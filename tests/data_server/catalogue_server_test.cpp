// The product catalogue's filters on a server installation.
#include "data/catalogue/local_catalogue.h"
#include "data/structure/chk_stru.h"
#include "requests/product_catalogue.h"
#include "server_fixture.h"

namespace tivra::test {
namespace {

TEST(CatalogueServer, TheBrandFilterFindsTheBrandsProductsAlone)
{
    db::Connection c;
    TChkStru chk;
    ASSERT_TRUE(openCheckedServerDatabase(c, chk));
    // Brand 0001 has two products and 0002 has one. The accented descriptions put non-ASCII text
    // in front of the text filter.
    ASSERT_TRUE(c.execScript(QStringLiteral(
        "INSERT INTO marcas (codigo, descri) VALUES ('0001', 'MARCA UM'), ('0002', 'MARCA DOIS');"
        "INSERT INTO produto (ccdprod, codunid, descr, ccdmarca) VALUES ('0000001', '001', 'ARROZ', '0001'),"
        " ('0000002', '001', 'ÁGUA', '0001'), ('0000003', '001', 'FEIJÃO', '0002')")))
        << c.lastError().message.toStdString();

    struct Case
    {
        QString brand, text;
        QStringList products;
    };
    // Brand 0001 narrowed by "arr" finds only ARROZ (0000001), not ÁGUA. Brand 0003 has no
    // products, so the expected list is empty and ok must still be true.
    const QList<Case> cases = {
        {QStringLiteral("0001"), {}, {QStringLiteral("0000001"), QStringLiteral("0000002")}},
        {QStringLiteral("0002"), {}, {QStringLiteral("0000003")}},
        {QStringLiteral("0001"), QStringLiteral("arr"), {QStringLiteral("0000001")}},
        {QStringLiteral("0003"), {}, {}},
    };
    for (const Case &k : cases) {
        bool ok = false;
        QStringList found;
        // Column 0 is the product code. It is trimmed because of padding, and the list is sorted
        // so the order of the rows does not count.
        for (const QVariantList &row : catalogueProducts(c, k.brand, k.text, &ok))
            found << row.at(0).toString().trimmed();
        found.sort();
        EXPECT_TRUE(ok) << c.lastError().message.toStdString();
        EXPECT_EQ(found, k.products) << k.brand.toStdString() << " " << k.text.toStdString();
    }
}

} // namespace
} // namespace tivra::test
