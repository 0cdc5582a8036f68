/*
 * Tests the page model: font metrics and family mapping, adding items to pages, the text dump,
 * raster painting, PDF output and the reading back of finished pages. Positions and sizes are in
 * tenths of a millimetre. Items are added through Page, pages through PageDocument. The PDF is
 * checked with outside tools: page text via pdfPageText and barcodes via pdftoppm and
 * decodeBarcodes. The last tests fill a document with many pages, read them back and check that a
 * copied document keeps its own pages.
 */
#include "page_tools.h"
#include "pages/page.h"
#include "pages/page_painter.h"
#include "qt_print.h"

#include <QPainter>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tivra {
namespace {

using test::decodeBarcodes;
using test::pdfPageCount;
using test::pdfPageText;

// 8 points are 28.22 tenths, so one character is 0.6 × 28.22 = 16.93 and ten are 169.3. At 16
// points each is 33.87 and ten are 338.7, with 'i' as wide as 'X'.
TEST(PageFont, MonospacedWidthFollowsThePointSize)
{
    // Courier New (Liberation Mono) advances 0.6 em: 8 points are 28.22 tenths, a character 16.93.
    const PageFont courier{QStringLiteral("Courier New"), 8};
    // family() gives the mapped family, not the name asked for.
    EXPECT_EQ(courier.family(), QStringLiteral("Liberation Mono"));
    EXPECT_NEAR(courier.textWidth(QString(10, u'X')), 169.3, 0.5);
    PageFont bigger = courier;
    bigger.points = 16;
    EXPECT_NEAR(bigger.textWidth(QString(10, u'i')), 338.7, 1.0);
}

TEST(PageFont, NamesMapToTheMetricCompatibleFamilies)
{
    const struct
    {
        const char *name, *family;
    } cases[] = {{"Arial", "Liberation Sans"},           {"MS Sans Serif", "Liberation Sans"},
                 {"Times New Roman", "Liberation Serif"}, {"courier new", "Liberation Mono"},
                 {"", "Liberation Sans"}};
    // The match ignores case ("courier new"), and an empty name gets Liberation Sans.
    for (const auto &c : cases)
        EXPECT_EQ(PageFont{QString::fromUtf8(c.name)}.family(), QString::fromUtf8(c.family)) << c.name;
}

TEST(PageFont, FittedCutsWholeCharactersAndTrailingBlanks)
{
    const PageFont courier{QStringLiteral("Courier New"), 8};
    // The limit is 169.3 × 0.45 = 76.2: four characters take 67.7 and fit, five take 84.7 and do
    // not.
    EXPECT_EQ(courier.fitted(QStringLiteral("ABCDEFGHIJ"), 169.3 * 0.45), QStringLiteral("ABCD"));
    EXPECT_EQ(courier.fitted(QStringLiteral("AB   "), 500), QStringLiteral("AB"));
    // A zero or negative width gives an empty string, not a failure.
    EXPECT_EQ(courier.fitted(QStringLiteral("ABC"), 0), QString());
    EXPECT_EQ(courier.fitted(QStringLiteral("ABC"), -40), QString());
}

TEST(PageModel, DumpListsItemsInOrder)
{
    PageDocument doc(QStringLiteral("Teste"));
    Page &page = doc.addPage();
    page.text(50, 120, QStringLiteral("Título"), PageFont{QStringLiteral("Arial"), 10, true});
    page.line(50, 210, 2050, 210);
    page.rect(QRectF(100, 100, 200, 50));
    ASSERT_TRUE(page.barcode(QRectF(100, 300, 400, 80), BarcodeKind::Code128, QStringLiteral("123456")));
    doc.addPage().text(QRectF(10, 20, 300, 40), QStringLiteral("Caixa"), PageFont{}, Qt::red);
    // The dump has one line per item under "page N". It shows a default PageFont as Liberation
    // Mono 8, a colour as #rrggbb and the default pen as w1. A bounded text shows its box as WxH
    // after its corner.
    EXPECT_EQ(dumpDocument(doc), QStringLiteral("page 1\n"
                                                "text 50,120 \"Título\" Liberation Sans 10 bold\n"
                                                "line 50,210 2050,210 w1\n"
                                                "rect 100,100 200x50\n"
                                                "barcode code128 100,300 400x80 \"123456\"\n"
                                                "page 2\n"
                                                "text 10,20 300x40 \"Caixa\" Liberation Mono 8 #ff0000"));
    // texts() lists the strings of the page's text items.
    EXPECT_EQ(doc.page(0).texts(), QStringList{QStringLiteral("Título")});
}

TEST(PageModel, BarcodeRefusesWhatItsKindCannotCarry)
{
    Page page;
    QString error;
    // Interleaved 2 of 5 takes digits only: the call fails, the error mentions "dígitos" and
    // nothing is added to the page.
    EXPECT_FALSE(page.barcode(QRectF(0, 0, 100, 50), BarcodeKind::Interleaved2of5, QStringLiteral("12A4"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("dígitos"))) << error.toStdString();
    EXPECT_TRUE(page.items().isEmpty());
    // An odd count of digits gets a leading zero rather than failing.
    EXPECT_TRUE(page.barcode(QRectF(0, 0, 400, 80), BarcodeKind::Interleaved2of5, QStringLiteral("12345")));
    ASSERT_EQ(page.items().size(), 1);
    // Each bar must lie within the requested box; the 0.01 margin allows for rounding.
    for (const QRectF &bar : page.items().at(0).bars)
        EXPECT_TRUE(QRectF(0, 0, 400, 80).adjusted(-0.01, -0.01, 0.01, 0.01).contains(bar));
}

// Finds the first row of the image, from the top, with a dark pixel in column x.
int firstDarkRow(const QImage &image, int x)
{
    // A pixel counts as dark when its grey is below 128; -1 means the column has none.
    for (int y = 0; y < image.height(); ++y)
        if (qGray(image.pixel(x, y)) < 128)
            return y;
    return -1;
}

TEST(PageModel, ImagesPlaceItemsInTenthsOfMillimetreFromTheOrigin)
{
    PageDocument doc;
    doc.addPage().line(0, 1000, 2000, 1000, PagePen{5});
    // 254 dpi: one pixel per tenth of a millimetre; the origin (50, 50) adds 50.
    const QImage image = pageImage(doc, 0, 254);
    EXPECT_EQ(image.width(), 2100);
    // The 5-wide line centred at y 1000, shifted by the origin of 50, starts at 1050 − 2.5 =
    // 1047.5, hence 1048.
    EXPECT_NEAR(firstDarkRow(image, 500), 1048, 1);

    // The same page painted with an offset (a printer's margins) moves by it.
    QImage shifted(image.size(), QImage::Format_RGB32);
    shifted.setDotsPerMeterX(image.dotsPerMeterX());
    shifted.setDotsPerMeterY(image.dotsPerMeterY());
    shifted.fill(Qt::white);
    QPainter painter(&shifted);
    paintPage(painter, doc.page(0), QPointF(30, -20));
    painter.end();
    // Here the row is 1000 − 20 − 2.5 = 977.5, so the painted offset replaces the origin of 50
    // that pageImage used.
    EXPECT_NEAR(firstDarkRow(shifted, 500), 978, 1);
}

TEST(PageModel, BoundedTextIsCutAtItsBox)
{
    PageDocument doc;
    PageFont font{QStringLiteral("Courier New"), 20};
    // Sixty W at 20 points run far past the 300-wide box, which spans pixels 150 to 450 once the
    // origin is added.
    doc.addPage().text(QRectF(100, 100, 300, 100), QString(60, u'W'), font);
    const QImage image = pageImage(doc, 0, 254);
    bool inside = false, beyond = false;
    // Rows 150 to 250 are the box's height plus the origin; ink must appear at x 300 and none from
    // 460 on.
    for (int y = 150; y < 250; ++y) {
        inside = inside || qGray(image.pixel(300, y)) < 128;
        for (int x = 460; x < 700; ++x)
            beyond = beyond || qGray(image.pixel(x, y)) < 128;
    }
    EXPECT_TRUE(inside);
    EXPECT_FALSE(beyond);
}

TEST(PageModel, PdfCarriesTheTextsOnTheirPagesAndBarcodesDecode)
{
    QTemporaryDir dir;
    PageDocument doc(QStringLiteral("Amostra"));
    Page &first = doc.addPage();
    first.text(50, 50, QStringLiteral("Relatório de teste – página um"), PageFont{QStringLiteral("Arial"), 14, true});
    ASSERT_TRUE(first.barcode(QRectF(100, 300, 800, 150), BarcodeKind::Code128, QStringLiteral("TIVRA-0042")));
    ASSERT_TRUE(first.barcode(QRectF(100, 600, 800, 150), BarcodeKind::Interleaved2of5, QStringLiteral("12345678")));
    doc.addPage().text(50, 50, QStringLiteral("Segunda página"), PageFont{QStringLiteral("Times New Roman"), 12});

    const QString pdf = dir.filePath(QStringLiteral("amostra.pdf"));
    QString error;
    // On failure writePdf puts its reason in error, which is printed with the assertion.
    ASSERT_TRUE(writePdf(doc, pdf, &error)) << error.toStdString();
    EXPECT_EQ(pdfPageCount(pdf), 2);
    EXPECT_TRUE(pdfPageText(pdf, 1).contains(QStringLiteral("Relatório de teste – página um")));
    EXPECT_TRUE(pdfPageText(pdf, 2).contains(QStringLiteral("Segunda página")));
    // Page 2 must not carry page 1's text, so texts stay on their own pages.
    EXPECT_FALSE(pdfPageText(pdf, 2).contains(QStringLiteral("Relatório")));

    // The PDF as a picture, through pdftoppm, gives both barcodes back.
    test::runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-f"),
                                               QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                               QStringLiteral("-png"), pdf, dir.filePath(QStringLiteral("p"))});
    const QStringList pngs = QDir(dir.path()).entryList({QStringLiteral("p*.png")});
    ASSERT_EQ(pngs.size(), 1);
    const QString found = decodeBarcodes(dir.filePath(pngs.at(0)));
    // decodeBarcodes reports each barcode as type, colon, value.
    EXPECT_TRUE(found.contains(QStringLiteral("CODE-128:TIVRA-0042"))) << found.toStdString();
    EXPECT_TRUE(found.contains(QStringLiteral("I2/5:12345678"))) << found.toStdString();
}

// Every kind of item with values a compact form could lose: fractions, negatives, texts beyond
// Latin-1, an empty text, fills, dashed pens, pictures and bars. `n` varies the values by page.
Page drawnPage(int n)
{
    // The picture is built once, so every page drawn for the same n compares equal to it.
    static const QImage logo = [] {
        QImage image(8, 4, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        image.setPixel(1, 1, qRgb(200, 10, 10));
        return image;
    }();
    Page page;
    const PageFont fonts[] = {{QStringLiteral("Arial"), 9.5, true}, {QStringLiteral("Courier New"), 8, false, true, true}};
    // Each row adds two texts and a dashed line. With the six items after the loop, a page holds
    // 126 items. The n × 0.01 term makes every page's positions differ.
    for (int row = 0; row < 40; ++row) {
        const double y = 200 + row * 42.5 + n * 0.01;
        page.text(50 + 0.52 * 100, y, QStringLiteral("Linha %1 da página %2").arg(row).arg(n), fonts[row % 2]);
        // A bounded text with zero height, right-aligned, that wraps on every third row.
        page.text(QRectF(900, y, 350.25, 0), QStringLiteral("Ação — € ✓ %1").arg(n), fonts[(row + 1) % 2],
                  QColor(0, 128, 0), Qt::AlignRight | Qt::AlignTop, row % 3 == 0);
        page.line(-1, y + 40, 2000.125 + n, y + 40, PagePen{0.5, QColor(128, 128, 128), Qt::DashDotDotLine});
    }
    page.text(0, 0, QString(), PageFont{});
    // An extreme width and a negative height, with no pen and a half-transparent fill.
    page.rect(QRectF(10, 20, 1e7, -30), PagePen{0, Qt::black, Qt::NoPen}, QColor(255, 255, 0, 128));
    page.rect(QRectF(10, 20, 30, 40));
    page.picture(QRectF(1500, 50, 300, 150), logo);
    page.barcode(QRectF(100, 2500, 800, 120), BarcodeKind::Code128, QStringLiteral("TIVRA-%1").arg(n));
    // 1000 + n gives four digits, an even count for Interleaved 2 of 5, while n stays below 9000.
    page.barcode(QRectF(100, 2650, 800, 120), BarcodeKind::Interleaved2of5, QString::number(1000 + n));
    return page;
}

void expectSamePage(const Page &seen, const Page &drawn, int n)
{
    // ASSERT_EQ in a void helper ends only this helper, so a count mismatch skips the item
    // comparison.
    ASSERT_EQ(seen.items().size(), drawn.items().size()) << "page " << n;
    for (qsizetype i = 0; i < drawn.items().size(); ++i) {
        const PageItem &a = seen.items().at(i), &b = drawn.items().at(i);
        EXPECT_EQ(a.kind, b.kind) << "page " << n << " item " << i;
        EXPECT_EQ(a.box, b.box) << "page " << n << " item " << i;
        EXPECT_EQ(a.line, b.line) << "page " << n << " item " << i;
        EXPECT_EQ(a.text, b.text) << "page " << n << " item " << i;
        EXPECT_EQ(a.font, b.font) << "page " << n << " item " << i;
        EXPECT_EQ(a.colour, b.colour) << "page " << n << " item " << i;
        EXPECT_EQ(a.align, b.align) << "page " << n << " item " << i;
        EXPECT_EQ(a.wrap, b.wrap) << "page " << n << " item " << i;
        EXPECT_EQ(a.pen, b.pen) << "page " << n << " item " << i;
        EXPECT_EQ(a.fill, b.fill) << "page " << n << " item " << i;
        EXPECT_EQ(a.picture, b.picture) << "page " << n << " item " << i;
        EXPECT_EQ(a.barcode, b.barcode) << "page " << n << " item " << i;
        EXPECT_EQ(a.bars, b.bars) << "page " << n << " item " << i;
    }
}

// Enough pages that the later ones are kept in the temporary file.
constexpr int kManyPages = 1200;

TEST(PageModel, FinishedPagesReadBackExactlyAsDrawnFromMemoryAndFromTheFile)
{
    PageDocument doc(QStringLiteral("Longo"));
    for (int n = 0; n < kManyPages; ++n)
        doc.addPage() = drawnPage(n);
    ASSERT_EQ(doc.pageCount(), kManyPages);
    const PageDocument &read = doc;
    // Pages are read out of order, including page 3 after the last ones, so reads go back and
    // forth between memory and the file.
    for (const int n : {0, 1, 2, kManyPages / 2, kManyPages - 2, kManyPages - 1, 3})
        expectSamePage(read.page(n), drawnPage(n), n);
    int n = 0;
    // pages() must yield every page once, in order.
    for (const Page &page : read.pages())
        EXPECT_EQ(page.items().size(), drawnPage(n++).items().size());
    EXPECT_EQ(n, kManyPages);
}

TEST(PageModel, CopiesShareFinishedPagesAndAChangedPageStaysChanged)
{
    PageDocument doc;
    for (int n = 0; n < 3; ++n)
        doc.addPage() = drawnPage(n);
    PageDocument copy = doc;
    // Adding a page to the copy must leave the original at three pages.
    copy.addPage().text(0, 0, QStringLiteral("só na cópia"), PageFont{});
    EXPECT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(copy.pageCount(), 4);
    // A total known only at the end is written into pages already finished.
    for (int i = 0; i < doc.pageCount(); ++i)
        doc.page(i).items().first().text = QStringLiteral("Folha %1/%2").arg(i + 1).arg(doc.pageCount());
    // Another page is added after the edits, and the edited pages must still show them.
    doc.addPage();
    const PageDocument &read = doc;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(read.page(i).texts().first(), QStringLiteral("Folha %1/3").arg(i + 1));
        // std::as_const makes this a read; the copy must still hold the texts drawn originally,
        // untouched by the edits to doc.
        EXPECT_EQ(std::as_const(copy).page(i).texts().first(), drawnPage(i).texts().first());
    }
    EXPECT_EQ(std::as_const(copy).page(3).texts(), QStringList{QStringLiteral("só na cópia")});
}

TEST(PageModel, UnwritablePdfSaysWhere)
{
    PageDocument doc;
    doc.addPage();
    QString error;
    // The error message must name the path that could not be written.
    EXPECT_FALSE(writePdf(doc, QStringLiteral("/nonexistent-folder/x.pdf"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("/nonexistent-folder/x.pdf")));
}

} // namespace
} // namespace tivra
