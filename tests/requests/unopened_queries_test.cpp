/*
 * Drives the request query windows through their widgets against a seeded follow-up installation
 * and checks what their grids show. Each test builds the installation and a dialog script, shows
 * the window, then calls settle after every simulated key or click so that queued updates land
 * before any grid is read. Grids are always read through their models with the column helper,
 * never through visible cells. The first test only checks that every query window's name is known
 * to the class registry once registerRequestWindows has run.
 */
#include "base/class_registry.h"
#include "dialog_script.h"
#include "follow_up_fixture.h"
#include "requests/request_windows.h"
#include "requests/row_grid.h"
#include "requests/t_consulta_por_produto.h"
#include "requests/t_consulta_solicitacao.h"
#include "settle.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tivra {
namespace {
using test::settle;

// Read through the grid's model: the requests grid makes its cells only when asked.
QStringList column(QTableView *grid, int c)
{
    // Rows are counted by the model, so rows the view has not yet drawn are still read.
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, c).data().toString();
    return out;
}

TEST(UnopenedQueries, RegisteredByName)
{
    // Registration has to run before the lookups, or hasWindow finds none of the names.
    registerRequestWindows();
    // Streaming the name into each expectation shows which entry failed.
    for (const char *name : {"TConsultaSolicitacao", "TConsultaPorProduto", "TConsultaSol1", "TVisualizaSOL",
                             "TMostraSolicitacoesAntigas", "TConsultaPreDef", "TFmGeralXML", "TImprimeSol"})
        EXPECT_TRUE(ClassRegistry::instance().hasWindow(QString::fromLatin1(name))) << name;
}

// Each product once per status; the last status choice asks for a status no item has.
TEST(ProductStatusQuery, StatusesBrandsAndRequestsByTypedKeys)
{
    test::FollowUpInstall db;
    test::DialogScript dialogs;
    TConsultaPorProduto w(db.c());
    w.show();
    // Settling after show lets the window's first queries fill the grids before they are read.
    settle();
    auto *products = w.findChild<RowView *>(QStringLiteral("oBrwProdutos"));
    auto *requests = w.findChild<RowView *>(QStringLiteral("oBrwSolicitacoes"));
    auto *status = w.findChild<QComboBox *>(QStringLiteral("cmbStatus"));
    auto *brand = w.findChild<QComboBox *>(QStringLiteral("cmbMarca"));
    // Seven rows: ARROZ twice, FEIJAO three times and OLEO twice, one row for each status the
    // product has.
    EXPECT_EQ(column(products, 0), (QStringList{"ARROZ 5KG", "ARROZ 5KG", "FEIJAO 1KG", "FEIJAO 1KG", "FEIJAO 1KG",
                                                "OLEO 900ML", "OLEO 900ML"}));
    // Column 1 holds the status of each row, in the same order as the descriptions above: ARROZ
    // with 0 and 8, FEIJAO with 0, 2 and 5.
    EXPECT_EQ(column(products, 1), (QStringList{"0", "8", "0", "2", "5", "0", "1"}));
    QStringList brands;
    for (int i = 0; i < brand->count(); ++i)
        brands << brand->itemText(i);
    // The brand list starts with "Todas" and then lists the brands.
    EXPECT_EQ(brands, (QStringList{"Todas", "TIO JOAO", "CAMIL"}));
    // The requests grid follows the current product, which is the first row when the window opens.
    EXPECT_EQ(column(requests, 1), QStringList{"LOJA UM"});
    EXPECT_EQ(column(requests, 0), QStringList{"14/12/2026"});

    // Typing seeks the description in upper case.
    products->setFocus();
    // The keys "ol" become the search text "OL", and the cursor moves to row 5, the first OLEO
    // row.
    QTest::keyClicks(products, QStringLiteral("ol"));
    settle();
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lbPesquisa"))->text(), QStringLiteral("OL"));
    EXPECT_EQ(products->current(), 5);
    // Moving the product cursor refills the requests grid for the new product.
    EXPECT_EQ(column(requests, 1), QStringList{"LOJA DOIS"});

    status->setFocus();
    // Down moves from the first choice to the next one, leaving three rows whose column 2 reads
    // 1-1, 2-1 and 3-1.
    QTest::keyClick(status, Qt::Key_Down); // "Não enviados": status 0
    settle();
    EXPECT_EQ(column(products, 2), (QStringList{"1-1", "2-1", "3-1"}));
    QTest::keyClick(status, Qt::Key_End); // "Produto transferido para outros"
    settle();
    EXPECT_EQ(status->currentText(), QStringLiteral("Produto transferido para outros"));
    // No item has the last status, so the products grid ends up empty.
    EXPECT_EQ(products->rowCount(), 0);
    // Home goes back to the first status choice, so the brand filter below runs over every status.
    QTest::keyClick(status, Qt::Key_Home);
    brand->setFocus();
    QTest::keyClick(brand, Qt::Key_End); // CAMIL
    settle();
    // CAMIL keeps the three FEIJAO rows and the two OLEO rows, five in all.
    EXPECT_EQ(column(products, 0), (QStringList{"FEIJAO 1KG", "FEIJAO 1KG", "FEIJAO 1KG", "OLEO 900ML", "OLEO 900ML"}));
}

TEST(EarlierFollowUp, RadioChoicesEventTextsAndSend)
{
    test::FollowUpInstall db;
    test::DialogScript dialogs;
    // Adds an analysis row of type CA3 for item 002 of request 000135; it shows up later in the
    // events text.
    db.sql({"INSERT INTO itemana (codigo, ccdsol, ccdisol, tipo_reg) VALUES ('0000010', '000135', '002', 'CA3')"});
    TConsultaSolicitacao w(db.c());
    w.show();
    settle();
    auto *requests = w.findChild<RowView *>(QStringLiteral("oBrwSolicit"));
    auto *items = w.findChild<RowGrid *>(QStringLiteral("oBrwItens"));
    auto *events = w.findChild<RowGrid *>(QStringLiteral("oBrwEventos"));
    auto *send = w.findChild<QPushButton *>(QStringLiteral("btnEnviar"));
    // Two stores: the first one's requests, highest central code first.
    EXPECT_EQ(column(requests, 0), (QStringList{"000140", "000135", "", ""}));
    EXPECT_EQ(column(requests, 8).mid(0, 2), (QStringList{"abcd000004", "abcd000003"}));

    auto *first = w.findChild<QRadioButton *>(QStringLiteral("rgStatus0"));
    first->setFocus();
    // Right moves the choice within the radio group and also moves the focus to the new button, so
    // the next key goes to focusWidget.
    QTest::keyClick(first, Qt::Key_Right); // "Implantadas"
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right); // "Enviadas"
    settle();
    // Two moves to the right from the first button leave statusChoice at 2.
    EXPECT_EQ(w.filter().statusChoice, 2);
    // For this choice the send button reads "Re-Enviar".
    EXPECT_EQ(send->text(), QStringLiteral("Re-Enviar"));
    EXPECT_EQ(column(requests, 8), QStringList{"abcd000002"});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right); // "Não Enviadas"
    settle();
    // One more move reaches "Não Enviadas", and sending is enabled there.
    EXPECT_TRUE(send->isEnabled());

    // Clicking the first status button again clears the status filter before the origin filter is
    // chosen.
    w.findChild<QRadioButton *>(QStringLiteral("rgStatus0"))->click();
    w.findChild<QRadioButton *>(QStringLiteral("rgOrigem3"))->click(); // "3-Geradas por Análise"
    settle();
    EXPECT_EQ(column(requests, 8), QStringList{"abcd000003"});
    // Column 8 of the items grid lists the items of request abcd000003.
    EXPECT_EQ(column(items, 8), (QStringList{"0000001", "0000002"}));
    items->setFocus();
    // Down moves to the second item, whose events should carry the CA3 type text.
    QTest::keyClick(items, Qt::Key_Down);
    settle();
    EXPECT_TRUE(column(events, 0).contains(QStringLiteral("Tipo::NÃO DEFINIDO (CA3)")));
    w.findChild<QRadioButton *>(QStringLiteral("rgSituacao1"))->click(); // "0 - Pronto"
    settle();
    // The "0 - Pronto" situation leaves no item of this request.
    EXPECT_EQ(items->rowCount(), 0);
}

} // namespace
} // namespace tivra
