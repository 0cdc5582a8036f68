// A 990-item NF-e (the most one may hold) read and laid out as its DANFE through the shipped
// template, written to PDF, beside a bare QXmlStreamReader pass over the same bytes plus a bare
// QPdfWriter loop drawing the same texts, rules and barcode bars at the same places in the same
// fonts.
#include "../tests/finance/nfe_builder.h"
#include "best_of.h"
#include "finance/danfe_template.h"
#include "finance/nfe_report.h"
#include "pages/page_painter.h"

#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace tivra;

namespace {

// The fixture's XML and the printed summary both use this count, so the DANFE path and the bare
// loop work on the same document.
constexpr int kItems = 990;

// The full path, timed per call: the XML is parsed into a report, the report is laid out as pages,
// and the pages are written to the PDF. The page count is returned so the benchmark loop has a
// result to keep.
int danfeToPdf(const QByteArray &xml, const QString &pdf)
{
    const NfeReadResult read = readNfeReport(xml);
    const PageDocument doc = danfeDocument(read.report);
    writePdf(doc, pdf);
    return doc.pageCount();
}

// The floor: every element's text read once, then the finished page items drawn.
void bareLoop(const QByteArray &xml, const PageDocument &pages, const QString &pdf)
{
    // The reader only sums the lengths of the text nodes. The total goes to DoNotOptimize so the
    // parse cannot be dropped.
    QXmlStreamReader reader(xml);
    qsizetype texts = 0;
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::Characters)
            texts += reader.text().size();
    benchmark::DoNotOptimize(texts);

    QPdfWriter writer(pdf);
    writer.setResolution(1200);
    // Zero margins put the device origin at the page corner, so item positions are shifted only by
    // the document's origin.
    writer.setPageLayout(QPageLayout(pages.pageSize(), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter(&writer);
    // Items are placed in units of 1/254 inch. At 1200 dpi one unit is 1200/254 ≈ 4.72 dots, so an
    // item at x = 100 lands near dot 472. The pen is one unit wide.
    const double scale = 1200 / 254.0;
    const QPointF origin = pages.origin();
    painter.setPen(QPen(Qt::black, scale));
    // The font starts as a default PageFont and is switched only when a text item's font differs
    // from the current one.
    PageFont current;
    painter.setFont(current.qfont());
    for (int p = 0; p < pages.pageCount(); ++p) {
        if (p > 0)
            writer.newPage();
        for (const PageItem &item : pages.page(p).items()) {
            switch (item.kind) {
            case PageItem::Kind::Text:
                if (!(item.font == current)) {
                    current = item.font;
                    painter.setFont(current.qfont());
                }
                // Only the box's top-left corner anchors the text. The oversized rectangle and
                // TextDontClip keep any text from being cut.
                painter.drawText(QRectF((item.box.topLeft() + origin) * scale, QSizeF(1e6, 1e6)),
                                 Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, item.text);
                break;
            case PageItem::Kind::Line:
                painter.drawLine((item.line.p1() + origin) * scale, (item.line.p2() + origin) * scale);
                break;
            case PageItem::Kind::Rect:
                painter.drawRect(QRectF((item.box.topLeft() + origin) * scale, item.box.size() * scale));
                break;
            case PageItem::Kind::Barcode:
                for (const QRectF &bar : item.bars)
                    painter.fillRect(QRectF((bar.topLeft() + origin) * scale, bar.size() * scale), Qt::black);
                break;
            // Item kinds other than these four are not drawn by the floor.
            default:
                break;
            }
        }
    }
}

// Members initialise in declaration order: dir comes before the two paths, and xml before pages.
// The pages are laid out once here, so the bare loop draws a finished layout without paying for
// it.
struct Fixture
{
    QTemporaryDir dir;
    QByteArray xml = test::manyItemNfe(kItems);
    QString danfePdf = dir.filePath(QStringLiteral("danfe.pdf"));
    QString barePdf = dir.filePath(QStringLiteral("bare.pdf"));
    PageDocument pages = danfeDocument(readNfeReport(xml).report);
};

Fixture &fixture()
{
    // The fixture is built on first use. main calls fixture() before the benchmarks run, so
    // building it is never timed.
    static Fixture f;
    return f;
}

void BM_DanfeToPdf(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(danfeToPdf(fixture().xml, fixture().danfePdf));
}
void BM_BareReadAndDraw(benchmark::State &state)
{
    for (auto _ : state)
        bareLoop(fixture().xml, fixture().pages, fixture().barePdf);
}

BENCHMARK(BM_DanfeToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareReadAndDraw)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // A platform the caller already chose is kept. Otherwise the offscreen platform lets
    // QApplication start without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fixture();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    Fixture &f = fixture();
    // Each figure is the best of three runs of the same calls the benchmarks time.
    const double danfe = bench::bestOf(3, [&f] { danfeToPdf(f.xml, f.danfePdf); });
    const double bare = bench::bestOf(3, [&f] { bareLoop(f.xml, f.pages, f.barePdf); });
    // For example, 90 ms against 25 ms gives a ratio of 3.60, above the goal of 3, so the line
    // ends with OVER.
    const double ratio = danfe / bare;
    std::printf("\n%d items, %d pages to PDF\nDANFE %8.1f ms  bare reader and QPdfWriter loop %8.1f ms  ratio %.2f "
                "(goal 3)%s\n",
                kItems, int(f.pages.pageCount()), danfe, bare, ratio, ratio > 3 ? "  OVER" : "");
    benchmark::Shutdown();
    return 0;
}
