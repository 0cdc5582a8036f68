// A 10,000-row banded listing (separators, a total, page breaks with their headers and notes)
// written to PDF, beside a bare QPdfWriter loop that draws the same strings and rules at the same
// places with the same fonts. Both write into a temporary folder.
#include "best_of.h"
#include "data/mem_data_set.h"
#include "pages/page_painter.h"
#include "reports/printer.h"
#include "reports/t_m_report.h"

#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace tivra;

namespace {

// Stores change every 250 rows (see listingRows), so 10,000 rows give 40 store groups, each with
// its own separator.
constexpr int kRows = 10000;

std::unique_ptr<TMemDataSet> listingRows()
{
    // FieldPut and FieldGet below use 1 to 5, matching the five fields in the order AddField
    // declares them.
    auto data = std::make_unique<TMemDataSet>();
    data->AddField(QStringLiteral("loja"), QStringLiteral("C"), 4);
    data->AddField(QStringLiteral("codigo"), QStringLiteral("C"), 13);
    data->AddField(QStringLiteral("descricao"), QStringLiteral("C"), 60);
    data->AddField(QStringLiteral("qtde"), QStringLiteral("N"), 9, 0);
    data->AddField(QStringLiteral("valor"), QStringLiteral("N"), 14, 2);
    data->Open();
    for (int i = 0; i < kRows; ++i) {
        data->AddNew();
        // Store code 1 + i / 250: rows 0 to 249 get "1", row 250 gets "2", and the last row gets
        // "40".
        data->FieldPut(1, QString::number(1 + i / 250));
        // "789" followed by i zero-padded to ten digits fills the 13-character field exactly, e.g.
        // i = 42 gives "7890000000042".
        data->FieldPut(2, QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0')));
        data->FieldPut(3, QStringLiteral("PRODUTO DE MERCEARIA NUMERO %1 EMBALAGEM ECONOMICA COM DESCRICAO LONGA").arg(i));
        data->FieldPut(4, i % 48 + 1);
        // Quantity cycles from 1 to 48, and the value repeats every 997 rows, e.g. i = 1000 gives
        // 3 * 3.17 = 9.51.
        data->FieldPut(5, (i % 997) * 3.17);
        data->Update();
    }
    return data;
}

// The listing as the report windows build it; the printer's ended job goes to `pdf`.
PageDocument runListing(TMemDataSet &data, const QString &pdf)
{
    TPrinter printer;
    PageDocument pages;
    // The presenter captures `pages` by reference and runs when the printer's job ends inside
    // report.Run(). The returned document is empty if it never fires.
    printer.presenter = [&](const PageDocument &doc) {
        pages = doc;
        writePdf(doc, pdf);
    };
    TMReport report(nullptr, &printer);
    report.HasPage = false;
    report.SetTitulo(QStringLiteral("Produtos Solicitados por Loja"));
    auto *group = new TMRptGroup(report, &data);
    // Each column lambda reads `data` at print time, so it shows whichever row the group is on;
    // the numbers are the columns' x positions.
    new TMColumn(*group, 50, QStringLiteral("Código"), [&data] { return data.FieldGet(2); });
    new TMColumn(*group, 330, QStringLiteral("Descrição"), [&data] { return data.FieldGet(3); });
    new TMColumn(*group, 1380, QStringLiteral("Qtde"), [&data] { return data.FieldGet(4); }, QStringLiteral("999999"),
                 0, true);
    new TMColumn(*group, 1600, QStringLiteral("Valor"), [&data] { return data.FieldGet(5); },
                 QStringLiteral("@E 999,999.99"), 0, true);
    // The first lambda is the key the separator watches, and the second is its label, e.g. "Loja:
    // 1" after trimming the stored code.
    new TRSepGroup(*group, [&data] { return data.FieldGet(1); },
                   [&data]() -> QString { return QStringLiteral("Loja: ") + data.FieldGet(1).toString().trimmed(); });
    report.Run();
    return pages;
}

// The floor: the finished strings and rules drawn straight onto a QPdfWriter.
void bareLoop(const PageDocument &pages, const QString &pdf)
{
    QPdfWriter writer(pdf);
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(pages.pageSize(), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter(&writer);
    // Page units become device dots: 1200 dots per 254 units, about 4.72, which at 1200 dpi makes
    // one unit a tenth of a millimetre.
    const double scale = 1200 / 254.0;
    const QPointF origin = pages.origin();
    // The pen is scaled so rules are one page unit wide, like the scaled coordinates.
    QPen pen(Qt::black, scale);
    painter.setPen(pen);
    PageFont current;
    painter.setFont(current.qfont());
    for (int p = 0; p < pages.pageCount(); ++p) {
        if (p > 0)
            writer.newPage();
        for (const PageItem &item : pages.page(p).items()) {
            if (item.kind == PageItem::Kind::Text) {
                // The font is switched only when an item's font differs from the last one set, to
                // avoid a setFont call per item.
                if (!(item.font == current)) {
                    current = item.font;
                    painter.setFont(current.qfont());
                }
                const QPointF at = (item.box.topLeft() + origin) * scale;
                // An oversized rectangle with TextDontClip anchors the text at the box's top-left
                // without clipping it.
                painter.drawText(QRectF(at, QSizeF(1e6, 1e6)), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, item.text);
            } else if (item.kind == PageItem::Kind::Line) {
                painter.drawLine((item.line.p1() + origin) * scale, (item.line.p2() + origin) * scale);
            }
        }
    }
}

struct Fixture
{
    // Members initialise in declaration order: `dir` must exist before the paths are taken from
    // it, and `data` and `reportPdf` before `pages` runs the listing on them.
    QTemporaryDir dir;
    std::unique_ptr<TMemDataSet> data = listingRows();
    QString reportPdf = dir.filePath(QStringLiteral("listagem.pdf"));
    QString barePdf = dir.filePath(QStringLiteral("bare.pdf"));
    // The document from one untimed listing run, which the bare loop redraws so both sides draw
    // the same items.
    PageDocument pages = runListing(*data, reportPdf);
};

Fixture &fixture()
{
    // Built on first call; main calls it after QApplication exists and before any timing.
    static Fixture f;
    return f;
}

void BM_BandedListingToPdf(benchmark::State &state)
{
    // Each iteration rebuilds the whole report and rewrites the same PDF; the page count keeps the
    // result observed.
    for (auto _ : state)
        benchmark::DoNotOptimize(runListing(*fixture().data, fixture().reportPdf).pageCount());
}
void BM_BareQPdfWriterLoop(benchmark::State &state)
{
    for (auto _ : state)
        bareLoop(fixture().pages, fixture().barePdf);
}

BENCHMARK(BM_BandedListingToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareQPdfWriterLoop)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform is used unless the caller set one, so QApplication can start without
    // a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fixture();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    Fixture &f = fixture();
    const double report = bench::bestOf(3, [&f] { runListing(*f.data, f.reportPdf); });
    const double bare = bench::bestOf(3, [&f] { bareLoop(f.pages, f.barePdf); });
    // A ratio above 2 prints OVER, e.g. 300 ms against 120 ms gives 2.50.
    const double ratio = report / bare;
    std::printf("\n%d rows, %d pages to PDF\nbanded listing %8.1f ms  bare QPdfWriter loop %8.1f ms  ratio %.2f "
                "(goal 2)%s\n",
                kRows, int(f.pages.pageCount()), report, bare, ratio, ratio > 2 ? "  OVER" : "");
    benchmark::Shutdown();
    return 0;
}
