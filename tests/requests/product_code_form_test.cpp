#include "domain/agenda_codes.h"
#include "fixed_clock.h"
#include "printout_support.h"
#include "request_fixture.h"
#include "requests/agenda_printout.h"
#include "requests/t_cadastro_produto.h"
#include "requests/t_consulta_lista.h"
#include "requests/t_solicitacao.h"
#include "settle.h"

#include <QAbstractItemModel>
#include <QTableView>

#include <gtest/gtest.h>

namespace tivra {
namespace {

// The texts of the grid's "Código" column, each row's, as the grid shows them.
QStringList codesShown(QWidget &window, const char *grid)
{
    auto *view = window.findChild<QTableView *>(QString::fromLatin1(grid));
    EXPECT_NE(view, nullptr) << grid;
    QStringList codes;
    if (!view || !view->model())
        return codes;
    const QAbstractItemModel &m = *view->model();
    for (int column = 0; column < m.columnCount(); ++column) {
        if (m.headerData(column, Qt::Horizontal).toString() != QStringLiteral("Código"))
            continue;
        for (int row = 0; row < m.rowCount(); ++row)
            codes << m.index(row, column).data().toString().trimmed();
    }
    codes.sort();
    return codes;
}

// The central writes an item's code in any of its legal forms (zeros before the code, blanks
// before it, or neither): the agenda's grid, the request in progress, the agenda browser, the
// product catalogue and the agenda printout all show the one display form of the product key.
TEST(ProductCodeForm, EveryWindowAndPrintoutShowsTheKeysDisplayForm)
{
    const QStringList expected = {QStringLiteral("1-1"), QStringLiteral("2-1"), QStringLiteral("3-1")};
    test::FixedClock clock;
    test::RequestInstall db;
    db.sql({"UPDATE itemlst SET coduc = '0000002-1' WHERE codigo = 'I2'",
            "UPDATE itemlst SET coduc = '   3-1' WHERE codigo = 'I3'",
            "INSERT INTO tmpsol (ccdlis, codigo, ccdprod, codunid, coduc, descri, preco, qtde1, qtdett) "
            "SELECT ccdlis, codigo, ccdprod, codunid, coduc, descri, preco, 1, 1 FROM itemlst WHERE ccdlis = 'PAUTA01'"});

    TSolicitacao entry(db.ds);
    entry.cID = QStringLiteral("001");
    entry.show();
    test::settle();
    EXPECT_EQ(codesShown(entry, "oBrwItems"), expected);
    EXPECT_EQ(codesShown(entry, "oBrwSol"), expected);

    TConsultaLista agendas(db.ds);
    agendas.show();
    test::settle();
    EXPECT_EQ(codesShown(agendas, "oBrwItens"), expected);

    TCadastroProduto products(db.ds);
    products.show();
    test::settle();
    EXPECT_EQ(codesShown(products, "oBrwProdutos"), expected);

    AgendaPrintout p;
    p.agenda = QStringLiteral("PAUTA01");
    p.central = QStringLiteral("001");
    test::KeepingPrinter printer;
    ASSERT_TRUE(printAgenda(db.c(), p, printer, {}));
    QStringList printed;
    for (const test::RecordedText &t : test::recordedTexts(printer.kept))
        if (t.x == 80 && t.text.contains(u'-'))
            printed << t.text.trimmed();
    printed.sort();
    EXPECT_EQ(printed, expected);
}

TEST(ProductCodeForm, AnItemCodeShowsAsItsProductKey)
{
    for (const auto &[written, shown] : {std::pair{"0000005-24", "5-24"}, std::pair{"   5-24", "5-24"},
                                         std::pair{"5-24", "5-24"}, std::pair{"0000000-005", "-5"},
                                         std::pair{"ABC", "ABC"}, std::pair{"", ""}})
        EXPECT_EQ(itemCodeShown(QString::fromLatin1(written)), QString::fromLatin1(shown)) << written;
}

} // namespace
} // namespace tivra
