/*
 * Tests the agenda printout. printAgenda turns a seeded database and the AgendaPrintout built by
 * printout() into a page document, and the tests check where texts land, how descriptions and
 * notes wrap, where pages break, and that a cancelled print leaves nothing behind. PrintInstall
 * adds to the request fixture a product with a 70-character description, an item for it, payment
 * conditions C1 and C2, and a note on item I2. Column positions are checked for each central
 * through a parameterised suite. The TImprimePauta window tests run the same print through its
 * buttons and into a PDF.
 */
#include "pages/page_painter.h"
#include "reports/printer.h"
#include "requests/agenda_printout.h"
#include "requests/t_imprime_pauta.h"
#include "dialog_script.h"
#include "fixed_clock.h"
#include "page_tools.h"
#include "printout_support.h"
#include "printed_columns.h"
#include "request_fixture.h"
#include "settle.h"

#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace tivra {
namespace {

using test::findText;
using test::recordedTexts;
using test::settle;

// Longer than every central's first-line limit (53, 55 or 60 characters), so it always wraps. Its
// spaces fall after characters 8, 18, 24, 29, 36, 40, 51, 58 and 64, so a break between words
// leaves a first line of 51 or 58 characters.
const QString kLong = QStringLiteral("MACARRAO ESPAGUETE GRANO DURO PACOTE COM QUINHENTOS GRAMAS SABOR TRIGO"); // 70

// Each test builds its own instance, so the rows these statements add or change never carry from
// one test into the next.
struct PrintInstall : test::RequestInstall
{
    PrintInstall()
    {
        // Product 0000008 gets the long description, IPI 5 and bar code 7890008. Item I8 prices it
        // at 12, with 11 before, under condition C1. Item I2 gets a note and condition C2, and C1
        // and C2 get their deadline, note, freight and lot.
        sql({QStringLiteral("INSERT INTO produto (ccdprod, codunid, descr, ccdmarca, qtde, ipi, sku) VALUES "
                            "('0000008', '001', '%1', '0001', 4, 5, '7890008')").arg(kLong),
             "INSERT INTO itemlst (ccdlis, codigo, ccdprod, codunid, coduc, ccdmarca, preco, precoan, ccdpra, classif) "
             "VALUES ('PAUTA01', 'I8', '0000008', '001', '8-1', '0001', 12, 11, 'C1', 0)",
             "UPDATE itemlst SET obser = 'LEVE 3 PAGUE 2', ccdpra = 'C2' WHERE codigo = 'I2'",
             "UPDATE itemlst SET ccdpra = 'C1' WHERE codigo = 'I1'",
             "UPDATE itemlst SET ccdpra = 'C2' WHERE codigo = 'I3'",
             "INSERT INTO bcndfor (codigo, prazo, obser, frete, lote) VALUES ('C1', '28 DIAS', 'Boleto', 'CIF', 500), "
             "('C2', '14 DIAS', 'Depósito', 'FOB', 0)"});
    }
};

// quotationClass defaults to -1. The condition lambda captures the fixture by reference, so the
// fixture must outlive the returned printout while it prints.
AgendaPrintout printout(PrintInstall &db, const QString &central, int quotationClass = -1)
{
    AgendaPrintout p;
    p.agenda = QStringLiteral("PAUTA01");
    p.agendaName = QStringLiteral("Pauta de dezembro");
    p.end = QDate(2026, 12, 20);
    p.central = central;
    p.tradeName = QStringLiteral("CENTRAL DE TESTE");
    p.storeCode = QStringLiteral("000001");
    p.quotationClass = quotationClass;
    p.condition = [&db](const QString &code) { return agendaPrintCondition(db.c(), code); };
    return p;
}

// One central's expected layout. Every x is in page units, the same units the recorded texts
// report.
struct CentralCase
{
    const char *central;
    double priceX;     // "R$ Atual" and the prices under it
    const char *last;  // last column's heading
    // x of the heading named by last.
    double lastX;
    int firstLine;     // characters a long description has at most on its first line
    // Whether an ID column shows. When it does, the item's coded id is expected at x 1250 on the
    // description's first line.
    bool id;
};

class AgendaPrintoutColumns : public ::testing::TestWithParam<CentralCase>
{
};

TEST_P(AgendaPrintoutColumns, followTheCentral)
{
    const CentralCase &k = GetParam();
    test::FixedClock clock;
    PrintInstall db;
    test::KeepingPrinter printer;
    ASSERT_TRUE(printAgenda(db.c(), printout(db, QString::fromLatin1(k.central)), printer, {}));
    ASSERT_TRUE(printer.previewed);
    const auto texts = recordedTexts(printer.kept);
    EXPECT_EQ(findText(texts, QStringLiteral("R$ Atual")).x, k.priceX);
    EXPECT_EQ(findText(texts, QString::fromLatin1(k.last)).x, k.lastX);
    // findText gives an empty text when nothing matches. So the ID heading must be absent exactly
    // when the case has no ID column.
    EXPECT_EQ(findText(texts, QStringLiteral("ID")).text.isEmpty(), !k.id);
    // Central 001 prints no IPI column, and the other centrals print no EAN column.
    EXPECT_EQ(findText(texts, k.central == QLatin1String("001") ? QStringLiteral("IPI") : QStringLiteral("EAN")).text,
              QString());
    // The description breaks between words, its rest on the next line.
    const auto first = findText(texts, kLong.left(20));
    // Together with the next check, the first line must be a whole-word prefix of kLong that is
    // followed by a space, and no longer than the central's limit.
    EXPECT_LE(first.text.size(), k.firstLine);
    EXPECT_TRUE(kLong.startsWith(first.text + u' ')) << first.text.toStdString();
    EXPECT_EQ(first.x, 350);
    // Skips the breaking space. A first line ending at QUINHENTOS is 51 characters, so the rest is
    // mid(52), "GRAMAS SABOR TRIGO".
    const QString restText = kLong.mid(first.text.size() + 1);
    const auto rest = findText(texts, restText);
    EXPECT_EQ(rest.text, restText);
    // Continuation lines are indented 50 units right of the first line's 350 and sit one line step
    // (43) lower.
    EXPECT_EQ(rest.x, 400);
    EXPECT_EQ(rest.y, first.y + 43);
    // The price 12 is right-aligned in ten characters with a comma decimal. It sits under "R$
    // Atual" at the same x as the heading.
    const auto price = findText(texts, QStringLiteral("     12,00"));
    EXPECT_EQ(price.x, k.priceX);
    EXPECT_EQ(price.style, 2); // bold
    if (k.id) {
        // The coded id can't be known in advance, so it is found by position: x 1250 on the first
        // description line.
        const auto id = std::find_if(texts.begin(), texts.end(), [&](const auto &t) { return t.x == 1250 && t.y == first.y; });
        ASSERT_NE(id, texts.end());
        EXPECT_EQ(id->text.size(), 7);
        // Decoding with the printout's store code 000001 gives back the product number 0000008
        // without its leading zeros.
        EXPECT_EQ(DESCODIFICAITEM(id->text, QStringLiteral("000001")), QStringLiteral("8"));
    }
    if (k.central == QLatin1String("001")) {
        // The bar code under "EAN" starts 5 units right of the heading at 1850.
        EXPECT_EQ(findText(texts, QStringLiteral("7890008")).x, 1855);
    }
}

// The lambda names each instance after its central, for example "central002".
INSTANTIATE_TEST_SUITE_P(Centrals, AgendaPrintoutColumns,
                         ::testing::Values(CentralCase{"001", 1400, "EAN", 1850, 55, false},
                                           CentralCase{"002", 1500, "IPI", 1950, 53, true},
                                           CentralCase{"007", 1500, "IPI", 1950, 60, false}),
                         [](const auto &info) { return std::string("central") + info.param.central; });

// Descriptions as long as the product's field (100 characters), on each central's columns: no
// printed text runs into the next one of its line or past the page, each word of them is printed
// whole, the bar code shows under "EAN" and the brand's freight, which the central sends with its
// items, under "Frete".
TEST(AgendaPrintout, fullLengthDescriptionsStayInTheirColumnsInWholeWords)
{
    // Broken after 53, 55 or 60 characters, a word would be cut.
    const QString longest = QStringLiteral("ARROZ PARBOILIZADO TIPO 1 REF 000008 DESCRIÇÃO ESTENDIDA PELA CENTRAL "
                                           "DESCRIÇÃO ESTENDIDA PELA CENTRAL DESCRIÇÃO ESTENDIDA PELA CENTRAL")
                                .left(100);
    // Every central gets a fresh fixture and clock, so the UPDATEs below never pile up across
    // iterations.
    for (const char *central : {"001", "002", "007"}) {
        SCOPED_TRACE(central);
        test::FixedClock clock;
        PrintInstall db;
        // The condition freight is cleared and the item freight set to FOB. The "FOB" expected
        // under "Frete" can then only come from the item rows.
        db.sql({QStringLiteral("UPDATE produto SET descr = '%1', sku = '7891234567895' WHERE ccdprod = '0000008'").arg(longest),
                "UPDATE bcndfor SET frete = ''", "UPDATE itemlst SET frete = 'FOB', precoan = 121.28"});
        TPrinter printer;
        QList<PageDocument> shown;
        // The presenter keeps each finished document instead of showing it, so the test can read
        // the laid-out page.
        printer.presenter = [&shown](const PageDocument &doc) { shown << doc; };
        ASSERT_TRUE(printAgenda(db.c(), printout(db, QString::fromLatin1(central)), printer, {}));
        ASSERT_EQ(shown.size(), 1);
        // printedOverlaps lists the texts that collide. An empty list means nothing on the page
        // runs into anything else.
        EXPECT_EQ(test::printedOverlaps(shown.first()), QStringList());
        QList<PageItem> texts;
        for (const PageItem &item : shown.first().page(0).items())
            if (item.kind == PageItem::Kind::Text)
                texts << item;
        // Returns the x of the first text equal to the given one, or -1 when there is none.
        const auto at = [&](const QString &text) {
            const auto found = std::find_if(texts.begin(), texts.end(), [&](const PageItem &t) { return t.text == text; });
            return found == texts.end() ? -1.0 : found->box.x();
        };
        // The description's lines, read in turn, give it back word for word, each ending before
        // the next column's heading.
        const double next = at(central == std::string_view("002") ? QStringLiteral("ID") : QStringLiteral("R$ Anterior"));
        QStringList lines;
        for (const PageItem &item : texts)
            if ((item.box.x() == 350 || item.box.x() == 400) && longest.contains(item.text)) {
                lines << item.text;
                EXPECT_LT(test::printedInk(item).second, next) << item.text.toStdString();
            }
        // Joining with single spaces gives back the description only if each break used up exactly
        // one space and cut no word.
        EXPECT_EQ(lines.join(u' ').toStdString(), longest.toStdString());
        EXPECT_EQ(at(QStringLiteral("FOB")), 1500);
        if (central == std::string_view("001")) {
            EXPECT_EQ(at(QStringLiteral("7891234567895")), 1855);
        }
    }
}

// Brand headings, their payment condition, item order within a brand, and the "X" note line, all
// on a single page for central 007.
TEST(AgendaPrintout, brandsByNameWithConditionAndTheNoteLine)
{
    test::FixedClock clock;
    PrintInstall db;
    // Recorded in the other order: a brand's items print by description.
    db.sql({"INSERT INTO produto (ccdprod, codunid, descr, ccdmarca) VALUES ('0000021', '001', 'ZZ ULTIMO', '0001'), "
            "('0000022', '001', 'AA PRIMEIRO', '0001')",
            "INSERT INTO itemlst (ccdlis, codigo, ccdprod, codunid, coduc, ccdmarca, preco, ccdpra) VALUES "
            "('PAUTA01', 'I21', '0000021', '001', '21-1', '0001', 1, 'C1'), "
            "('PAUTA01', 'I22', '0000022', '001', '22-1', '0001', 1, 'C1')"});
    test::KeepingPrinter printer;
    // Relies on the seeded rows: the "14 DIAS" and "Depósito" of condition C2, which I2 was given,
    // show beside CAMIL.
    ASSERT_TRUE(printAgenda(db.c(), printout(db, QStringLiteral("007")), printer, {}));
    const auto texts = recordedTexts(printer.kept);
    const auto camil = findText(texts, QStringLiteral("CAMIL"));
    const auto tio = findText(texts, QStringLiteral("TIO JOAO"));
    EXPECT_LT(camil.y, tio.y); // sorted by name
    EXPECT_LT(findText(texts, QStringLiteral("AA PRIMEIRO")).y, findText(texts, QStringLiteral("ZZ ULTIMO")).y);
    // Brand headings start at x 45, left of the 350 used by descriptions.
    EXPECT_EQ(camil.x, 45);
    // The condition's deadline shares the brand's line. Its note goes one step of 47 below.
    EXPECT_EQ(findText(texts, QStringLiteral("14 DIAS")).y, camil.y);
    EXPECT_EQ(findText(texts, QStringLiteral("Depósito")).y, camil.y + 47);
    // The search by "X" returns the whole note line: the item's note is printed with an "X" in
    // front.
    const auto note = findText(texts, QStringLiteral("X"));
    EXPECT_EQ(note.text, QStringLiteral("XLEVE 3 PAGUE 2"));
    // The note is indented to x 450 and sits one line step (43) under its item, FEIJAO 1KG.
    EXPECT_EQ(note.x, 450);
    EXPECT_EQ(note.y, findText(texts, QStringLiteral("FEIJAO 1KG")).y + 43);
    // With everything on one page, no "Continua Página" marker is printed.
    EXPECT_EQ(findText(texts, QStringLiteral("Continua Página")).text, QString());
    EXPECT_EQ(test::recordedPages(printer.kept), 1);
}

// A note of 160 characters goes on over as many lines as it needs: every word of it is printed,
// none past the end of the page.
TEST(AgendaPrintout, aLongNoteWrapsWithinThePage)
{
    test::FixedClock clock;
    PrintInstall db;
    // The note is numbered words whose total, as the test's own comment says, is 160 characters.
    // It is far wider than one line at the note's indent.
    const QString note = test::numberedWords(QStringLiteral("NOTA"), 160);
    db.sql({QStringLiteral("UPDATE itemlst SET obser = '%1' WHERE codigo = 'I2'").arg(note)});
    TPrinter printer;
    QList<PageDocument> shown;
    printer.presenter = [&shown](const PageDocument &doc) { shown << doc; };
    ASSERT_TRUE(printAgenda(db.c(), printout(db, QStringLiteral("007")), printer, {}));
    ASSERT_EQ(shown.size(), 1);
    const PageDocument &doc = shown.first();
    // The printable right edge is the paper width less the left origin, which takes the same
    // margin off both sides.
    const double pageEnd = doc.paperSize().width() - doc.origin().x();
    QStringList printed;
    for (const PageItem &item : doc.page(0).items()) {
        if (item.kind != PageItem::Kind::Text)
            continue;
        // The right edge of every text, including each note line, must stay within the page.
        EXPECT_LE(test::textRight(item), pageEnd) << item.text.toStdString();
        printed << item.text;
    }
    const QString all = printed.join(u' ');
    // Each word must appear somewhere in the printed texts, so wrapping may move words but never
    // drop them.
    for (const QString &word : note.split(u' '))
        EXPECT_TRUE(all.contains(word)) << word.toStdString();
    // The "X" prefix sticks to the note's first word, and the second word follows on the same
    // line.
    EXPECT_TRUE(all.contains(QStringLiteral("XNOTA01 NOTA02"))) << printed.join(u'\n').toStdString();
}

TEST(AgendaPrintout, breaksPagesWithTheNextPageNumber)
{
    test::FixedClock clock;
    PrintInstall db;
    QStringList rows;
    // Eighty more items of one product, brand and condition. That is more than one page holds, so
    // the printout must break.
    for (int i = 0; i < 80; ++i)
        rows << QStringLiteral("('PAUTA01', 'M%1', '0000001', '001', 'M-%1', '0001', 1, 'C1')").arg(i);
    db.sql({QStringLiteral("INSERT INTO itemlst (ccdlis, codigo, ccdprod, codunid, coduc, ccdmarca, preco, ccdpra) VALUES ")
            + rows.join(u',')});
    test::KeepingPrinter printer;
    ASSERT_TRUE(printAgenda(db.c(), printout(db, QStringLiteral("007")), printer, {}));
    const auto texts = recordedTexts(printer.kept);
    EXPECT_EQ(test::recordedPages(printer.kept), 2);
    const auto more = findText(texts, QStringLiteral("Continua Página: "));
    // The next page's number follows the marker right-aligned in three characters.
    EXPECT_EQ(more.text, QStringLiteral("Continua Página:   2"));
    // The marker goes at y 2770, at the foot of the first page.
    EXPECT_EQ(more.y, 2770);
    // The second page's heading carries its number zero-padded to three digits.
    EXPECT_EQ(findText(texts, QStringLiteral("Página: 002")).page, 2);
}

TEST(AgendaPrintout, cancelledLeavesNoDocumentAndNoPreview)
{
    test::FixedClock clock;
    PrintInstall db;
    TPrinter printer;
    int shown = 0;
    printer.presenter = [&](const PageDocument &) { ++shown; };
    int asked = 0;
    // The cancel callback says yes from its third call on, partway through the print. printAgenda
    // must then return false, show nothing, leave the document empty and leave the printer idle.
    EXPECT_FALSE(printAgenda(db.c(), printout(db, QStringLiteral("007")), printer, [&] { return ++asked > 2; }));
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(printer.document().isEmpty());
    EXPECT_FALSE(printer.isPrinting());
}

TEST(AgendaPrintout, windowCancelButtonStopsThePrintout)
{
    test::FixedClock clock;
    PrintInstall db;
    test::KeepingPrinter printer;
    TImprimePauta w(db.ds);
    w.printer = &printer;
    w.cID = QStringLiteral("007");
    w.show();
    settle();
    auto *print = w.findChild<QPushButton *>(QStringLiteral("btnImprimir"));
    auto *cancel = w.findChild<QPushButton *>(QStringLiteral("btnCancelar"));
    // The zero-delay timer clicks Cancelar only once events are processed while the print that the
    // Space key starts is running. So the cancel lands mid-print.
    QTimer::singleShot(0, cancel, [cancel] { QTest::mouseClick(cancel, Qt::LeftButton); });
    print->setFocus();
    QTest::keyClick(print, Qt::Key_Space);
    settle();
    // The window records the cancel, and no preview or page reaches the printer.
    EXPECT_TRUE(w.Cancelado);
    EXPECT_FALSE(printer.previewed);
    EXPECT_EQ(printer.shownPages, 0);

    // again, to the end
    QTest::keyClick(print, Qt::Key_Space);
    // No cancel is queued this time, so the print runs to the end: one preview of one page.
    settle();
    EXPECT_TRUE(printer.previewed);
    EXPECT_EQ(printer.shownPages, 1);
}

TEST(AgendaPrintout, windowOffersTheNewestAgendasBrandsAndPrintsThroughThePreviewToPdf)
{
    test::FixedClock clock;
    PrintInstall db;
    TImprimePauta w(db.ds);
    auto *brands = w.findChild<QComboBox *>(QStringLiteral("cmbMarca"));
    // The brand list holds the all-brands entry followed by the seeded brands.
    ASSERT_EQ(brands->count(), 3);
    EXPECT_EQ(brands->itemText(0), QStringLiteral("(TODAS AS MARCAS)"));
    EXPECT_EQ(brands->itemText(1), QStringLiteral("CAMIL"));
    TPrinter printer;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("pauta.pdf"));
    // Writing the PDF happens in the presenter. A failed write fails the test there.
    printer.presenter = [&](const PageDocument &doc) { ASSERT_TRUE(writePdf(doc, pdf)); };
    w.printer = &printer;
    w.cID = QStringLiteral("001");
    w.show();
    settle();
    // Imprimir prints directly without a button press. It must report success before the PDF is
    // read.
    ASSERT_TRUE(w.Imprimir());
    const QString text = test::pdfPageText(pdf, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Impressão dos Produtos da Pauta"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("FEIJAO 1KG"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("EAN"))) << text.toStdString();
}

// Every id is 7 characters. Decoding with the same store code gives back the product number
// without leading zeros, for example "0001234" becomes "1234".
TEST(AgendaPrintout, codedItemIdRoundTrips)
{
    for (const char *product : {"0000001", "0001234", "9999990"}) {
        const QString coded = CODIFICAITEM(QString::fromLatin1(product), QStringLiteral("000002"));
        EXPECT_EQ(coded.size(), 7);
        EXPECT_EQ(DESCODIFICAITEM(coded, QStringLiteral("000002")), QString::number(QString::fromLatin1(product).toLongLong()));
    }
}

} // namespace
} // namespace tivra
