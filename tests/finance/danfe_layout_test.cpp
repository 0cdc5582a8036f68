/*
 * Tests that the DANFE page document built from a read NF-e report paginates, prints the access
 * key and its barcode, wraps long texts and keeps the fixture's blocks. Each test reads XML
 * through readNfeReport, asserts its ok flag and builds pages with danfeDocument. It then inspects
 * the positioned text and barcode items, and some tests also write a PDF or PNG and read it back
 * with the test tools. test::manyItemNfe builds an NF-e with the given item count and key, and
 * tests edit its XML by plain string replacement.
 */
#include "finance/danfe_layout.h"
#include "finance/nfe_report.h"
#include "nfe_builder.h"
#include "pages/page_painter.h"
#include "page_tools.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tivra;

namespace {

// Joins all of one page's texts one per line, so a page can be searched as a single string.
QString allText(const Page &page)
{
    return page.texts().join(QLatin1Char('\n'));
}

TEST(Danfe, ManyItemsFlowOverPagesNumberedXOfY)
{
    const NfeReadResult read = readNfeReport(test::manyItemNfe(150));
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    const PageDocument doc = danfeDocument(read.report);
    const int pages = doc.pageCount();
    // 150 items need at least three pages.
    ASSERT_GE(pages, 3);
    int printed = 0;
    for (int i = 0; i < pages; ++i) {
        const QString text = allText(doc.page(i));
        EXPECT_TRUE(text.contains(QStringLiteral("FOLHA %1/%2").arg(i + 1).arg(pages))) << i;
        // The access key, in groups of four, is on every page and not only the first.
        EXPECT_TRUE(text.contains(QStringLiteral("3526 0612 3456 7800 0195 5500 1000 0012 3411 0203 0403"))) << i;
        printed += int(text.count(QStringLiteral("PRODUTO DE TESTE NUMERO")));
    }
    EXPECT_EQ(printed, 150); // every item once, none lost at a page break
    EXPECT_TRUE(allText(doc.page(pages - 1)).contains(QStringLiteral("PRODUTO DE TESTE NUMERO 150")));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("danfe.pdf"));
    QString error;
    // The written PDF must keep the page count; the PDF text tool counts pages from 1, so page 2
    // here is the second page.
    ASSERT_TRUE(writePdf(doc, pdf, &error)) << error.toStdString();
    EXPECT_EQ(test::pdfPageCount(pdf), pages);
    EXPECT_TRUE(test::pdfPageText(pdf, 2).contains(QStringLiteral("FOLHA 2/%1").arg(pages)));
}

class DanfeBarcode : public ::testing::TestWithParam<const char *>
{
};

// The key's barcode reads back as the 44 characters, letters of the new CNPJ included.
TEST_P(DanfeBarcode, DecodesToTheAccessKey)
{
    // Each parameter is a 44-character key; the second holds letters.
    const QString key = QString::fromLatin1(GetParam());
    const NfeReadResult read = readNfeReport(test::manyItemNfe(3, key));
    ASSERT_TRUE(read.ok);
    const PageDocument doc = danfeDocument(read.report);
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("page.png"));
    // Only page 0 is rendered, at 300 dpi, for the barcode reader.
    ASSERT_TRUE(pageImage(doc, 0, 300).save(png));
    EXPECT_TRUE(test::decodeBarcodes(png).contains(QStringLiteral("CODE-128:") + key)) << test::decodeBarcodes(png).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Keys, DanfeBarcode,
                         ::testing::Values("35260612345678000195550010000012341102030403",
                                           "41260712ABC34500DE35550020000987651556677887"));

TEST(Danfe, KeyWithoutItsCheckDigitGetsNoBarcode)
{
    // This key differs from the valid one only in its last digit, so its check digit does not
    // match.
    const NfeReadResult read = readNfeReport(test::manyItemNfe(1, QStringLiteral("35260612345678000195550010000012341102030404")));
    ASSERT_TRUE(read.ok);
    const PageDocument doc = danfeDocument(read.report);
    // Every item of page 0 is checked, so no barcode of any kind may be drawn.
    for (const PageItem &item : doc.page(0).items())
        EXPECT_NE(item.kind, PageItem::Kind::Barcode);
}

// Descriptions run to 120 characters and the additional product text to 500: both are printed
// whole, wrapped inside their column, and the next product starts below them.
TEST(Danfe, LongDescriptionsWrapInsteadOfBeingCut)
{
    const QString description = QStringLiteral("ARROZ PARBOILIZADO TIPO 1 LONGO FINO PACOTE PLASTICO 5 KG MARCA "
                                               "BOA COMPRA SAFRA NOVA GRAOS SELECIONADOS CAIXA 6 UNIDADES");
    const QString extra = QString(QStringLiteral("LOTE 123 VALIDADE 12/2027 FABRICADO EM 06/2026 ")).repeated(6).trimmed();
    QByteArray xml = test::manyItemNfe(3);
    // Item 2's description is swapped in, and an additional product text is added after item 2's
    // taxes, so item 3 follows both.
    xml.replace("<xProd>PRODUTO DE TESTE NUMERO 2</xProd>", QByteArray("<xProd>" + description.toLatin1() + "</xProd>"));
    xml.replace("</imposto></det><det nItem=\"3\">",
                QByteArray("</imposto><infAdProd>" + extra.toLatin1() + "</infAdProd></det><det nItem=\"3\">"));
    const NfeReadResult read = readNfeReport(xml);
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    const PageDocument doc = danfeDocument(read.report);
    const Page &page = doc.page(0);
    const PageItem *next = nullptr;
    QList<const PageItem *> long_;
    for (const PageItem &item : page.items()) {
        if (item.kind != PageItem::Kind::Text)
            continue;
        // Each long text must appear as one whole item, never split into pieces.
        if (item.text == description || item.text == extra)
            long_ << &item;
        if (item.text == QStringLiteral("PRODUTO DE TESTE NUMERO 3"))
            next = &item;
    }
    ASSERT_EQ(long_.size(), 2);
    ASSERT_NE(next, nullptr);
    for (const PageItem *item : long_) {
        const double width = item->box.width();
        ASSERT_GT(width, 0);
        // A text wider than its box must be marked to wrap.
        EXPECT_TRUE(item->wrap || item->font.textWidth(item->text) <= width) << item->text.toStdString();
        // The bottom is the box top plus the wrapped height at the box width, and it must not
        // reach item 3's top.
        const double bottom = item->box.top() + item->font.wrappedHeight(item->text, width);
        EXPECT_LE(bottom, next->box.top()) << item->text.toStdString();
    }
}

// Complementary data in capitals, as issuers write it: every word is printed, in lines that fit
// the box (and its continuation), none cut at the box's edge.
TEST(Danfe, ComplementaryTextLinesFitTheirBox)
{
    QStringList words;
    // Sixty numbered copies of the sentence, split into words and later joined again with single
    // blanks.
    for (int i = 1; i <= 60; ++i)
        words << QStringLiteral("DOCUMENTO EMITIDO POR ME OU EPP OPTANTE PELO SIMPLES NACIONAL PEDIDO %1").arg(i).split(u' ');
    const QString info = words.join(u' ');
    QByteArray xml = test::manyItemNfe(3);
    xml.replace("<infCpl>ENTREGA PROGRAMADA</infCpl>", QByteArray("<infCpl>" + info.toLatin1() + "</infCpl>"));
    const NfeReadResult read = readNfeReport(xml);
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    const PageDocument doc = danfeDocument(read.report);
    QStringList printed;
    for (int i = 0; i < doc.pageCount(); ++i) {
        for (const PageItem &item : doc.page(i).items()) {
            // The info's lines are the long pieces of it; nothing else on the DANFE is.
            if (item.kind != PageItem::Kind::Text || item.text.size() < 20 || !info.contains(item.text))
                continue;
            printed << item.text;
            // Each line must fit its box's width, with no tolerance.
            EXPECT_LE(item.font.textWidth(item.text), item.box.width()) << item.text.toStdString();
        }
    }
    // Joining the lines with blanks must give the whole text back, so lines break only at blanks
    // and no word is dropped or repeated.
    EXPECT_EQ(printed.join(u' '), info);
}

TEST(Danfe, ShowsTheFixtureBlocks)
{
    QFile f(QStringLiteral(TIVRA_FIXTURES "/nfe/nfe_proc.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const NfeReadResult read = readNfeReport(f.readAll());
    ASSERT_TRUE(read.ok);
    const QString text = allText(danfeDocument(read.report).page(0));
    // Values from the fixture's blocks as the DANFE formats them, with decimal commas and masked
    // CNPJs.
    for (const char *expected : {"FOLHA 1/1", "135260000123456 15/06/2026 09:31:12", "Valor R$ 431,91", "1.295,75",
                                 "12.345.678/0001-95", "98.765.432/0001-98", "TRANSPORTES RAPIDOS", "53,250",
                                 "ENTREGAR NO PERIODO DA MANHA", "120,5000", "LOTE A LOTE B", "0,61"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}

} // namespace
