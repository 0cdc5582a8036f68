/*
 * Tests the printed proposal typing sheet. Each test builds a ProposalSheet in memory, prints it
 * through a KeepingPrinter that keeps the recorded pages, and checks texts by their content and
 * position. The helpers item and sheet build one proposal for two own stores. The print helper
 * runs printProposalSheet and returns the recorded texts, and the page count when asked.
 * Parameterized suites cover where a description wraps and where a page breaks. The last test
 * drives the whole window through ProposalRoad, with a scripted options dialog and a presenter
 * that writes a PDF.
 */
#include "proposal_road.h"

#include "dialog_script.h"
#include "fixed_clock.h"
#include "page_tools.h"
#include "pages/page_painter.h"
#include "printout_support.h"
#include "reports/printer.h"
#include "trading/proposal_sheet.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tivra::test {
namespace {

// The reference code is "REF-" plus the id, so item 1 prints REF-1. Quantities are one per store,
// in the sheet's store order. With came false the item stands for one whose orders did not come,
// and it prints no quantity.
SheetItem item(qint64 id, const QString &description, double price, QList<qint64> quantities, bool came = true)
{
    SheetItem si;
    si.item.idItem = id;
    si.item.descricao = description;
    si.item.preco = price;
    si.item.codfat = QStringLiteral("REF-%1").arg(id);
    si.quantities = std::move(quantities);
    si.ordersCame = came;
    return si;
}

// Stores 000101 and 000102 give the two quantity columns. The proposal's quotation code picks one
// of the two types and defaults to 000002, whose name prints as Tipo. The supplier name is over 40
// characters so that its cut to 40 shows.
ProposalSheet sheet(QList<SheetItem> items, const QString &type = QStringLiteral("000002"))
{
    ProposalSheet s;
    s.stores = {{QStringLiteral("000101"), QStringLiteral("1-LOJA UM")}, {QStringLiteral("000102"), QStringLiteral("2-LOJA DOIS")}};
    s.types = {{QStringLiteral("000001"), QStringLiteral("COTAÇÃO NORMAL"), 1}, {QStringLiteral("000002"), QStringLiteral("COTAÇÃO RELÂMPAGO"), 2}};
    Proposal p;
    p.id = 7;
    p.nomeFicha = QStringLiteral("DISTRIBUIDORA DE ALIMENTOS COM UM NOME MUITO COMPRIDO LTDA");
    p.pedirAte = QDate(2026, 12, 20);
    // tipoEnt 1 prints as "Entrega: REDE" in the heading line.
    p.tipoEnt = 1;
    p.frete = QStringLiteral("CIF");
    p.codigoCotacao = type;
    s.proposals = {{p, std::move(items)}};
    return s;
}

// Fails the test if the printer never reached preview. pages is filled only when non-null.
QList<RecordedText> print(const ProposalSheet &s, bool quantities, int *pages = nullptr)
{
    test::KeepingPrinter printer;
    printProposalSheet(s, quantities, printer);
    EXPECT_TRUE(printer.previewed);
    if (pages)
        *pages = test::recordedPages(printer.kept);
    return recordedTexts(printer.kept);
}

// The texts in the store columns under the heading.
QStringList inColumns(const QList<RecordedText> &texts)
{
    QStringList out;
    // Quantities land at x 1230.6 and 1350.6, just past the 1230 cut. The store codes at 1231 and
    // 1351 sit above y 215 and stay out. Each entry is written as "text@x", so a quantity in the
    // wrong column shows in the failure.
    for (const RecordedText &t : texts)
        if (t.x > 1230 && t.y > 215)
            out << QStringLiteral("%1@%2").arg(t.text.trimmed()).arg(t.x);
    return out;
}

TEST(ProposalSheet, OneColumnPerOwnStoreQuantitiesAboveZeroAndTheTotal)
{
    test::FixedClock clock;
    const auto texts = print(sheet({item(1, QStringLiteral("ARROZ 5KG"), 10, {4, 0}), item(2, QStringLiteral("FEIJAO 1KG"), 5.5, {0, 2}),
                                    item(3, QStringLiteral("SAL 1KG"), 1, {}, false)}),
                             true);
    EXPECT_EQ(findText(texts, QStringLiteral("000101")).x, 1231);
    EXPECT_EQ(findText(texts, QStringLiteral("000102")).x, 1351);
    EXPECT_EQ(findText(texts, QStringLiteral("Emissão de Solicitação")).text,
              QStringLiteral("Emissão de Solicitação de Compras em Propostas (PLANILHA PARA DIGITAÇÃO)"));
    // The supplier's first 40 characters and the deadline.
    EXPECT_EQ(findText(texts, QStringLiteral("DISTRIBUIDORA")).text, QStringLiteral("DISTRIBUIDORA DE ALIMENTOS COM UM NOME M"));
    EXPECT_EQ(findText(texts, QStringLiteral("Pedir até: ")).text, QStringLiteral("Pedir até: 20/12/2026"));
    EXPECT_EQ(findText(texts, QStringLiteral("  Tipo: ")).text,
              QStringLiteral("  Tipo: COTAÇÃO RELÂMPAGO  Entrega: REDE  Frete: CIF"));
    // 0 and the item whose orders did not come print nothing.
    EXPECT_EQ(inColumns(texts), (QStringList{QStringLiteral("4@1230.6"), QStringLiteral("2@1350.6")}));
    // 51,00 is 4 × 10 = 40 from item 1 plus 2 × 5.5 = 11 from item 2. Item 3 has no quantities and
    // adds nothing.
    EXPECT_EQ(findText(texts, QStringLiteral("Total R$: ")).text, QStringLiteral("Total R$:        51,00"));
    EXPECT_EQ(findText(texts, QStringLiteral("REF-1")).x, 50);
}

TEST(ProposalSheet, WithoutQuantitiesTheColumnsAndTheTotalStayEmpty)
{
    test::FixedClock clock;
    // Both stores have quantities here, so empty columns can only come from the false flag.
    const auto texts = print(sheet({item(1, QStringLiteral("ARROZ 5KG"), 10, {4, 3})}), false);
    EXPECT_TRUE(inColumns(texts).isEmpty());
    // The total is expected with empty text, like the columns.
    EXPECT_EQ(findText(texts, QStringLiteral("Total R$")).text, QString());
}

TEST(ProposalSheet, TheFirstQuotationTypePrintsNoType)
{
    test::FixedClock clock;
    // With type 000001 the line starts at "  Entrega", so no "  Tipo" text is found.
    const auto texts = print(sheet({item(1, QStringLiteral("ARROZ 5KG"), 10, {})}, QStringLiteral("000001")), true);
    EXPECT_EQ(findText(texts, QStringLiteral("  Entrega")).text, QStringLiteral("  Entrega: REDE  Frete: CIF"));
    EXPECT_EQ(findText(texts, QStringLiteral("  Tipo")).text, QString());
}

struct DescriptionCase
{
    int length;
    QStringList lines; // texts at x 230, top to bottom
};

class ProposalSheetDescription : public ::testing::TestWithParam<DescriptionCase>
{
};

TEST_P(ProposalSheetDescription, LongerThan48ContinuesOnASecondLine)
{
    test::FixedClock clock;
    // The trailing Z marks the last character. At length 48 it stays on the one line. At length 49
    // it is the only character on the second line.
    const QString description = QString(GetParam().length - 1, u'D') + u'Z';
    const auto texts = print(sheet({item(1, description, 10, {})}), true);
    QStringList lines;
    QList<double> ys;
    for (const RecordedText &t : texts)
        if (t.x == 230) {
            lines << t.text;
            ys << t.y;
        }
    EXPECT_EQ(lines, GetParam().lines);
    if (ys.size() == 2) {
        EXPECT_EQ(ys.at(1) - ys.at(0), 24); // y - 4, then y + 20
    }
}

// Suite names come from the length, e.g. length48 and length49.
INSTANTIATE_TEST_SUITE_P(
    Lengths, ProposalSheetDescription,
    ::testing::Values(DescriptionCase{48, {QString(47, u'D') + u'Z'}},
                      DescriptionCase{49, {QString(48, u'D'), QStringLiteral("Z")}}),
    [](const auto &info) { return "length" + std::to_string(info.param.length); });

struct PageCase
{
    int items;
    int pages;
};

class ProposalSheetPages : public ::testing::TestWithParam<PageCase>
{
};

TEST_P(ProposalSheetPages, ContinuesWhenTheNextLineWouldPass2800)
{
    test::FixedClock clock;
    QList<SheetItem> items;
    // Each item prints one line with 1 in both store columns. Descriptions are padded to three
    // digits, ITEM 001 to ITEM 050.
    for (int i = 0; i < GetParam().items; ++i)
        items << item(i + 1, QStringLiteral("ITEM %1").arg(i + 1, 3, 10, QLatin1Char('0')), 1, {1, 1});
    int pages = 0;
    const auto texts = print(sheet(items), true, &pages);
    EXPECT_EQ(pages, GetParam().pages);
    // On a break the first page ends with "Continua Página:" and the next page number
    // right-aligned in three places. The new page is headed "Página: 002".
    EXPECT_EQ(findText(texts, QStringLiteral("Continua Página: ")).text,
              GetParam().pages > 1 ? QStringLiteral("Continua Página:   2") : QString());
    if (GetParam().pages > 1) {
        EXPECT_EQ(findText(texts, QStringLiteral("Página: 002")).page, 2);
    }
}

// The heading of the proposal takes 94; 49 items end at 2710, the 50th reaches 2759.
INSTANTIATE_TEST_SUITE_P(Items, ProposalSheetPages, ::testing::Values(PageCase{49, 1}, PageCase{50, 2}),
                         [](const auto &info) { return "items" + std::to_string(info.param.items); });

TEST(ProposalSheet, NoMarkedItemPrintsOnlyTheFrame)
{
    test::FixedClock clock;
    // No items at all: the supplier heading is absent, yet the total line with 0,00 and the footer
    // still print.
    const auto texts = print(sheet({}), true);
    EXPECT_EQ(findText(texts, QStringLiteral("DISTRIBUIDORA")).text, QString());
    EXPECT_EQ(findText(texts, QStringLiteral("Total R$: ")).text, QStringLiteral("Total R$:         0,00"));
    EXPECT_NE(findText(texts, QStringLiteral("TIVRA - Apoio")).text, QString());
}

TEST(ProposalSheetWindow, TheMarkedItemsPrintWithTheStoresOrdersFetchedFromTheCentral)
{
    ProposalRoad p;
    ASSERT_TRUE(p.ready);
    // Item 101 of proposal 1 marked, with 7 saved for the second store.
    p.road.sql(QStringLiteral("INSERT INTO IProSel (IDITEM) VALUES (101)"));
    // Saves 7 for item 101 at store 000102 before the window opens. Fields are NUL-separated and
    // each record ends with character 6, as in the window's own save.
    central::Proposals save(*p.session);
    const QChar nul(0), rs(6);
    ASSERT_TRUE(save.run(QStringLiteral("036"), QStringLiteral("101") + nul + QStringLiteral("000102") + nul + u'7' + nul + nul
                                                      + u'0' + rs)
                    .ok());
    auto w = p.window();
    w->show();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("planilha.pdf"));
    int shown = 0;
    // Replaces the shared printer's presenter to count previews and write the page to a PDF. It is
    // cleared after the print because the lambda holds references to locals of this test.
    Printer().presenter = [&](const PageDocument &doc) {
        ++shown;
        ASSERT_TRUE(writePdf(doc, pdf));
    };
    DialogScript dialogs;
    // The options dialog is shown and continued with its button, so the print goes on without a
    // user.
    dialogs.expectWindow(QStringLiteral("TImpSolOpcoes"), [](QDialog &d) {
        d.show();
        QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("btnContinuar")), Qt::LeftButton);
        return d.result();
    });
    choose(*w, QStringLiteral("Panilha para digitação"));
    Printer().presenter = nullptr;
    EXPECT_EQ(dialogs.pending(), 0);
    ASSERT_EQ(shown, 1);
    // Both open proposals' items came; only the marked item's orders were asked.
    QStringList items, orders;
    // Each 034 command loads one proposal's items, keyed by its first NUL-separated field. Each
    // 035 command asks for one item's orders.
    for (const auto &command : p.road.commands()) {
        if (command.first == QLatin1String("034"))
            items << command.second.section(nul, 0, 0);
        if (command.first == QLatin1String("035"))
            orders << command.second;
    }
    // Proposal 2 is loaded before 1, in the order the proposals grid shows them.
    EXPECT_EQ(items, (QStringList{QStringLiteral("2"), QStringLiteral("1")}));
    EXPECT_EQ(orders, QStringList{QStringLiteral("101")});
    const QString text = test::pdfPageText(pdf, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("PLANILHA PARA DIGITAÇÃO"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("DISTRIBUIDORA ESTRELA D’OURO LTDA"))) << text.toStdString();
    // Only item 101 is marked, so the other proposal prints no heading and its supplier's name is
    // absent.
    EXPECT_FALSE(text.contains(QStringLiteral("INDÚSTRIA SÃO BENTO"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("REF-"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("000102"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("7"))) << text.toStdString();
}

} // namespace
} // namespace tivra::test
