/*
 * Tests the price board window, fmCotacaoAssociado, against a MariaDB test database and a local
 * database built by createLocalTables. The PriceBoard fixture creates the remote cotacao and
 * pedido tables with two quotes for product 0000002, writes TIV.INI with the server's address and
 * credentials, and fills local brands, one store and five products, all flagged COTADO = 1
 * beforehand. The tests check that opening the board clears and resets these flags and lists the
 * products, that a product page takes orders and own prices, and that a missing identifier or
 * unreachable server is reported without showing the password. A child test measures the board at
 * 1366×768, and the WindowFit test at the end runs that child and checks that every window was
 * measured.
 */
#include "base/application.h"
#include "base/error_secrets.h"
#include "base/main_form.h"
#include "base/wait_until.h"
#include "caption_cuts.h"
#include "child_test.h"
#include "data/data_source.h"
#include "data/db/database.h"
#include "dialog_script.h"
#include "fit_faults.h"
#include "local_tables.h"
#include "quotation_fixture.h"
#include "settle.h"
#include "server_fixture.h"
#include "temp_install.h"
#include "trading/price_board/fm_cotacao_associado.h"
#include "typed_keys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace tivra::test {
namespace {

struct PriceBoard : ::testing::Test
{
    TempInstall install;
    db::ServerSettings server = freshServerDatabase();
    std::unique_ptr<TApplication> app;
    TBQSADSDataSource local;
    QuotationMain main;

    void SetUp() override
    {
        // Without a server database no test can run; the shared peer's error explains why.
        ASSERT_TRUE(server.isSet()) << MariaDbPeer::shared().error().toStdString();
        // The network's tables exist on the server; the program never creates them.
        ASSERT_TRUE(remote(QStringLiteral(
            "CREATE TABLE cotacao (id INT AUTO_INCREMENT PRIMARY KEY, ccdprod VARCHAR(7), codunid VARCHAR(3), "
            "precoCotacao DOUBLE, ccdfic VARCHAR(6), dataCotacao DATE, observacao TEXT, LoteMinimo DOUBLE, "
            "TipodeLote VARCHAR(20), nomeFonte VARCHAR(60));"
            "CREATE TABLE pedido (id INT AUTO_INCREMENT PRIMARY KEY, ccdprod VARCHAR(7), codunid VARCHAR(3), "
            "CCDFIC VARCHAR(6), QTDE DOUBLE, DataPedido DATE, HoraPedido VARCHAR(8));"
            "INSERT INTO cotacao (ccdprod, codunid, precoCotacao, ccdfic, dataCotacao, observacao, LoteMinimo, TipodeLote, "
            "nomeFonte) VALUES ('0000002', '002', 20.5, '000900', '2026-11-02', 'a vista', 10, 'Valor', 'JOSE'), "
            "('0000002', '002', 19.9, '000901', '2026-12-01', 'prazo 30 dias', 5, 'Peso (Kgs)', 'MARIA');")));
        // The board takes its server connection from this file; the last test rewrites it to an
        // unreachable port to force a connection error.
        install.write(QStringLiteral("TIV.INI"), "[ODBC]\r\nDSN=" + server.host.toUtf8() + "\r\nPorta="
                                                     + QByteArray::number(server.port) + "\r\nDatabase="
                                                     + server.database.toUtf8() + "\r\nuser=tivra\r\nPWD=segredo-rede\r\n");
        install.write(QStringLiteral("tivra.ini"), "");
        // TIV.INI and an empty tivra.ini are written before the application is built on the
        // installation path.
        app = std::make_unique<TApplication>(install.path());
        app->oMainForm = &main;
        // "001" is an association identifier the board accepts; "005" is refused in the last
        // functional test.
        main.cID = QStringLiteral("001");
        main.ds = &local;
        ASSERT_TRUE(local.Connect(install.file(QStringLiteral("tivra.db"))));
        ASSERT_TRUE(createLocalTables(local.connection()));
        for (const auto &[sql, params] :
             {std::pair{QStringLiteral("INSERT INTO Marcas (CODIGO, DESCRI) VALUES (?1, ?2)"),
                        QVariantList{QStringLiteral("0001"), QStringLiteral("MARCA UM")}},
              std::pair{QStringLiteral("INSERT INTO Marcas (CODIGO, DESCRI) VALUES (?1, ?2)"),
                        QVariantList{QStringLiteral("0002"), QStringLiteral("MARCA DOIS")}},
              std::pair{QStringLiteral("INSERT INTO lojas (CODIGO, CNPJ, FANTASIA) VALUES (?1, ?2, ?3)"),
                        QVariantList{QStringLiteral("000101"), QStringLiteral("11222333000181"), QStringLiteral("MERCADO EXEMPLO")}}})
            ASSERT_TRUE(local.RunDirect(sql, true, params));
        // Every product starts with COTADO = 1, so a flag of 0 after opening proves the refresh
        // cleared it.
        const QList<QVariantList> products{
            {QStringLiteral("0000001"), QStringLiteral("002"), QStringLiteral("ARROZ TIPO 1 5KG"), QStringLiteral("0001"), 10},
            {QStringLiteral("0000002"), QStringLiteral("002"), QStringLiteral("CAFE TORRADO 500G"), QStringLiteral("0001"), 20},
            {QStringLiteral("0000003"), QStringLiteral("002"), QStringLiteral("FEIJAO CARIOCA 1KG"), QStringLiteral("0002"), 10},
            // Not on the board's list: the first unit and an empty pack.
            {QStringLiteral("0000004"), QStringLiteral("001"), QStringLiteral("LEITE INTEGRAL 1L"), QStringLiteral("0001"), 12},
            {QStringLiteral("0000005"), QStringLiteral("002"), QStringLiteral("OLEO DE SOJA 900ML"), QStringLiteral("0002"), 0}};
        for (const QVariantList &p : products)
            ASSERT_TRUE(local.RunDirect(QStringLiteral("INSERT INTO Produto (CCDPROD, CODUNID, DESCR, CCDMARCA, QTDE, COTADO) "
                                                       "VALUES (?1, ?2, ?3, ?4, ?5, 1)"),
                                        true, p));
    }
    void TearDown() override
    {
        // Members are destroyed in reverse order, so main goes before app; the pointer to it is
        // cleared first.
        if (app)
            app->oMainForm = nullptr;
        clearSecrets();
    }

    // Runs SQL on the test database; when out is given, it receives the query's text output.
    bool remote(const QString &sql, QString *out = nullptr) { return MariaDbPeer::shared().sql(sql, out, server.database); }
    QStringList descriptions(const fmCotacaoAssociado &w)
    {
        QStringList out;
        for (const BoardProduct &p : w.rows())
            out << p.descr;
        return out;
    }
    // Maps each trimmed product code to its COTADO flag as stored locally.
    QMap<QString, int> flags()
    {
        QMap<QString, int> out;
        db::Statement st(local.connection(), QStringLiteral("SELECT CCDPROD, COTADO FROM Produto"));
        while (st.step() == db::Statement::Step::Row)
            out.insert(st.value(0).toString().trimmed(), st.value(1).toInt());
        return out;
    }
};

TEST_F(PriceBoard, TheRefreshMarksTheQuotedProductsAndTheCheckBoxShowsOnlyThem)
{
    fmCotacaoAssociado w(main, local.connection());
    w.show();
    ASSERT_TRUE(w.Abre());
    // Only 0000002 with unit 002 has quotes on the server, so it is the one quoted product.
    EXPECT_EQ(w.aProdutos(), (QList<QPair<QString, QString>>{{QStringLiteral("0000002"), QStringLiteral("002")}}));
    // Every flag set before is cleared; only the quoted product keeps one.
    const QMap<QString, int> marked = flags();
    EXPECT_EQ(marked.value(QStringLiteral("0000002")), 1);
    for (const char *code : {"0000001", "0000003", "0000004", "0000005"})
        EXPECT_EQ(marked.value(QString::fromLatin1(code)), 0) << code;
    // Products 0000004 (unit 001) and 0000005 (quantity 0) are not listed; the remaining three
    // keep this order.
    EXPECT_EQ(descriptions(w), (QStringList{QStringLiteral("ARROZ TIPO 1 5KG"), QStringLiteral("CAFE TORRADO 500G"),
                                            QStringLiteral("FEIJAO CARIOCA 1KG")}));
    auto *grid = w.findChild<QTableWidget *>(QStringLiteral("Produtos"));
    ASSERT_TRUE(grid);
    // The quoted product, row 1, is painted yellow; row 0 is not.
    EXPECT_EQ(grid->item(1, 0)->background().color(), QColor(0xFF, 0xFF, 0x00));
    EXPECT_NE(grid->item(0, 0)->background().color(), QColor(0xFF, 0xFF, 0x00));

    auto *only = w.findChild<QCheckBox *>(QStringLiteral("SomenteCotados"));
    // Space checks the box and leaves only quoted products; pressing it again shows all three.
    QTest::keyClick(only, Qt::Key_Space);
    EXPECT_EQ(descriptions(w), QStringList{QStringLiteral("CAFE TORRADO 500G")});
    QTest::keyClick(only, Qt::Key_Space);
    EXPECT_EQ(descriptions(w).size(), 3);

    // Another member posts a price: the next refresh marks that product too.
    ASSERT_TRUE(remote(QStringLiteral("INSERT INTO cotacao (ccdprod, codunid, precoCotacao, ccdfic, dataCotacao) "
                                      "VALUES ('0000003', '002', 7.5, '000902', '2026-12-10')")));
    // Atualiza refreshes the flags from the server, and Space checks the box again to show the two
    // quoted products.
    ASSERT_TRUE(w.Atualiza());
    QTest::keyClick(only, Qt::Key_Space);
    EXPECT_EQ(descriptions(w), (QStringList{QStringLiteral("CAFE TORRADO 500G"), QStringLiteral("FEIJAO CARIOCA 1KG")}));
}

TEST_F(PriceBoard, APriceAndAnOrderAreTypedOnTheProductPage)
{
    DialogScript dialogs;
    fmCotacaoAssociado w(main, local.connection());
    w.show();
    ASSERT_TRUE(w.Abre());
    auto *grid = w.findChild<QTableWidget *>(QStringLiteral("Produtos"));
    grid->setFocus();
    // Down moves from row 0 to row 1, the quoted product, and Return opens its page, page 2.
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_EQ(w.page(), 2);
    ASSERT_EQ(w.prices().size(), 2);
    // Of its two quotes, MARIA's has the later date and is listed first.
    EXPECT_EQ(w.prices().first().nomeFonte, QStringLiteral("MARIA")); // newest first
    EXPECT_EQ(w.prices().first().tipoDeLote, QStringLiteral("Peso (Kgs)"));

    // An order of nothing, or of less than nothing, is refused.
    auto *order = w.findChild<QPushButton *>(QStringLiteral("Pedir"));
    auto *quantity = w.findChild<QLineEdit *>(QStringLiteral("Quantidade"));
    // Each refused quantity reopens the order line with Pedir and must produce the Stop box when
    // Return is pressed.
    for (const QString &typed : {QStringLiteral("0"), QStringLiteral("-5")}) {
        QTest::keyClick(order, Qt::Key_Space);
        typeText(quantity, typed);
        dialogs.expect(DialogKind::Stop, QStringLiteral("A quantidade deve ser maior que zero"));
        QTest::keyClick(quantity, Qt::Key_Return);
    }
    EXPECT_EQ(dialogs.pending(), 0);
    QTest::keyClick(order, Qt::Key_Space);
    quantity->clear();
    // The field is cleared before "12" so no earlier text is left in it.
    typeText(quantity, QStringLiteral("12"));
    QTest::keyClick(quantity, Qt::Key_Return);
    ASSERT_EQ(w.orders().size(), 1);
    // The order carries 000101, the one store in the local lojas table.
    EXPECT_EQ(w.orders().first().ccdfic, QStringLiteral("000101"));
    EXPECT_DOUBLE_EQ(w.orders().first().qtde, 12);
    QString out;
    ASSERT_TRUE(remote(QStringLiteral("SELECT COUNT(*) FROM pedido WHERE QTDE <= 0"), &out));
    // The count printed by the server ends in 0 when no refused order reached the pedido table.
    EXPECT_TRUE(out.trimmed().endsWith(u'0')) << out.toStdString();

    // The own price: zero is refused, then a price goes to the board.
    dialogs.expectWindow(QStringLiteral("TfmCotacaoInclui"), [&dialogs](QDialog &d) {
        d.show();
        auto *price = d.findChild<QLineEdit *>(QStringLiteral("Preco"));
        auto *save = d.findChild<QPushButton *>(QStringLiteral("Salvar"));
        // Queued inside the handler, before Save is pressed with a zero price.
        dialogs.expect(DialogKind::Stop, QStringLiteral("O valor da cotação não foi informado"));
        typeText(price, QStringLiteral("0,00"));
        QTest::keyClick(save, Qt::Key_Space);
        price->clear();
        // The price is typed with a decimal comma and is read back as 18.75.
        typeText(price, QStringLiteral("18,75"));
        typeText(d.findChild<QLineEdit *>(QStringLiteral("nomeFonte")), QStringLiteral("ANA"));
        QTest::keyClick(save, Qt::Key_Space);
        return d.result();
    });
    QTest::keyClick(w.findChild<QPushButton *>(QStringLiteral("IncluirCotacao")), Qt::Key_Space);
    EXPECT_EQ(dialogs.pending(), 0);
    // The new price is listed first, with the store code and the informant typed.
    ASSERT_EQ(w.prices().size(), 3);
    EXPECT_DOUBLE_EQ(w.prices().first().preco, 18.75);
    EXPECT_EQ(w.prices().first().ccdfic, QStringLiteral("000101"));
    EXPECT_EQ(w.prices().first().nomeFonte, QStringLiteral("ANA"));

    // Esc goes back to the list.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_EQ(w.page(), 1);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(PriceBoard, ACentralWithoutTheBoardOrAnUnreachableServerSaysSo)
{
    {
        DialogScript dialogs;
        main.cID = QStringLiteral("005");
        // With identifier "005" the board refuses to open and shows this Stop box.
        dialogs.expect(DialogKind::Stop, QStringLiteral("Identificador da associação não configurado"));
        fmCotacaoAssociado w(main, local.connection());
        EXPECT_FALSE(w.Abre());
    }
    {
        DialogScript dialogs;
        main.cID = QStringLiteral("001");
        // Port 1 on the local host makes the connection fail; the password stays in the file so
        // the test can check it is never shown.
        install.write(QStringLiteral("TIV.INI"), "[ODBC]\r\nDSN=127.0.0.1\r\nPorta=1\r\nPWD=segredo-rede\r\n");
        dialogs.expect(DialogKind::Stop, QStringLiteral("Não foi possível conectar ao banco de dados de cotações da associação"));
        fmCotacaoAssociado w(main, local.connection());
        EXPECT_FALSE(w.Abre());
        // Every message shown during the failure is searched for the password.
        for (const QString &shown : dialogs.shown())
            EXPECT_FALSE(shown.contains(QStringLiteral("segredo-rede"))) << shown.toStdString();
    }
}

// The board as a clerk finds it at 1366×768: the catalogue, a product with the prices and orders
// the network's stores posted, the order line and the own price. Prints what does not fit and,
// on its output, what it measured; the exit code is the number of faults.
using PriceBoardFitChild = PriceBoard;
TEST_F(PriceBoardFitChild, OpensTheBoardWithTheNetworksPrices)
{
    // The test runs only as a child process started by the WindowFit test below.
    TIVRA_CHILD_ONLY();
    test::FitRecord fit;
    // settle() lets pending layout and paint events run before the window is measured.
    const auto measure = [&](QWidget &window, const QString &label) {
        settle();
        fit.measure(window, label);
    };
    // Names, notes and informants as long as the network's stores write them.
    ASSERT_TRUE(local.RunDirect(QStringLiteral("INSERT INTO Marcas (CODIGO, DESCRI) VALUES ('0003', 'INDÚSTRIA DE ALIMENTOS SÃO LOURENÇO')"),
                                true));
    ASSERT_TRUE(local.RunDirect(QStringLiteral("INSERT INTO Produto (CCDPROD, CODUNID, DESCR, CCDMARCA, QTDE, COTADO) VALUES "
                                               "('0000006', '002', 'BISCOITO RECHEADO SABOR CHOCOLATE COM MORANGO 140G', '0003', 48, 1)"),
                                true));
    ASSERT_TRUE(remote(QStringLiteral(
        "INSERT INTO cotacao (ccdprod, codunid, precoCotacao, ccdfic, dataCotacao, observacao, LoteMinimo, TipodeLote, "
        "nomeFonte) VALUES ('0000006', '002', 1234.56, '000101', '2026-12-10', 'preço à vista, entrega na loja em até "
        "cinco dias úteis após o pedido', 1500, 'Núm de Unidades', 'JOSÉ APARECIDO DOS SANTOS FERREIRA'), "
        "('0000006', '002', 1189.9, '000901', '2026-12-11', 'prazo 30 dias', 12.5, 'Peso (Kgs)', 'MARIA');"
        "INSERT INTO pedido (ccdprod, codunid, CCDFIC, QTDE, DataPedido, HoraPedido) VALUES "
        "('0000006', '002', '000101', 125000, '2026-12-12', '10:15:42');")));
    DialogScript dialogs;
    fmCotacaoAssociado w(main, local.connection());
    w.show();
    // Waits up to 30 seconds for the catalogue to fill or the window to close; without rows the
    // child prints a message and exits with 100.
    WaitUntil(30000).run([&] { return !w.rows().isEmpty() || !w.isVisible(); });
    auto *grid = w.findChild<QTableWidget *>(QStringLiteral("Produtos"));
    if (w.rows().isEmpty() || !grid) {
        std::fprintf(stderr, "fmCotacaoAssociado: o catálogo não veio\n");
        std::exit(100);
    }
    measure(w, QStringLiteral("fmCotacaoAssociado (catálogo)"));
    // Selects the row whose description starts with BISCOITO before the product page is opened.
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 0)->text().startsWith(QStringLiteral("BISCOITO")))
            grid->setCurrentCell(r, 0);
    w.MostraProduto();
    // The page counts only when it is page 2 with both quotes; otherwise a fault is recorded
    // instead of a measurement.
    if (w.page() == 2 && w.prices().size() == 2)
        measure(w, QStringLiteral("fmCotacaoAssociado (produto)"));
    else
        fit.faults << QStringLiteral("fmCotacaoAssociado: o produto não mostrou as cotações da rede");
    // An order of six figures, as many as the order line takes, shows whole.
    auto *orders = w.findChild<QTableWidget *>(QStringLiteral("Pedidos"));
    // Column 1 of the orders table must show 125000 in full.
    if (!orders || orders->rowCount() != 1 || orders->item(0, 1)->text() != QStringLiteral("125000"))
        fit.faults << QStringLiteral("fmCotacaoAssociado: o pedido de 125000 não aparece inteiro");
    w.findChild<QPushButton *>(QStringLiteral("Pedir"))->click();
    measure(w, QStringLiteral("fmCotacaoAssociado (pedido)"));
    dialogs.expectWindow(QStringLiteral("TfmCotacaoInclui"), [&](QDialog &d) {
        d.show();
        measure(d, QStringLiteral("TfmCotacaoInclui"));
        // Returns 0 so the dialog closes after it is measured.
        return 0;
    });
    w.findChild<QPushButton *>(QStringLiteral("IncluirCotacao"))->click();
    // Ends the record with the label for what was measured.
    fit.end("medidas a 1366×768 com o que a rede publicou");
}

} // namespace

TEST(WindowFit, TheQuotationBoardShowsTheNetworksPricesWholeOnAnOrdinaryScreen)
{
    // Runs the child test at the ordinary screen size and returns the text of what it measured.
    const QString examined = expectFitOnOrdinaryScreen(QStringLiteral("PriceBoardFitChild.OpensTheBoardWithTheNetworksPrices"));
    // Each of the four labels given to measure() in the child must appear, so every window reached
    // was measured.
    for (const char *window : {"fmCotacaoAssociado (catálogo)", "fmCotacaoAssociado (produto)", "fmCotacaoAssociado (pedido)",
                               "TfmCotacaoInclui"})
        EXPECT_TRUE(examined.contains(QString::fromUtf8(window))) << window;
}

} // namespace tivra::test
