// The agenda printout and the products report over 200,000 items, from the database to a PDF
// file, beside their floor: the printout's own query stepped bare plus a bare QPdfWriter loop
// drawing the same strings and rules at the same places in the same fonts. Each figure is given
// with the growth of the peak resident memory while it ran. The printouts go to PDF the two ways
// the program has: through the preview's page list (the "PDF" button) and page by page as each is
// finished. Runs alternate program and floor; the best of each is kept (TIVRA_BENCH_RUNS, 3).
#include "bench_support.h"
#include "base/application.h"
#include "data/db/database.h"
#include "pages/page_painter.h"
#include "reports/printer.h"
#include "reports/products_report.h"
#include "requests/agenda_printout.h"

#include <QApplication>
#include <QDataStream>
#include <QProcess>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

using namespace tivra;

namespace {

// TIVRA_BENCH_ITEMS changes the 200,000.
int items()
{
    // Zero, a negative value or an unset variable (which reads as 0) falls back to 200,000 items.
    const int n = qEnvironmentVariableIntValue("TIVRA_BENCH_ITEMS");
    return n > 0 ? n : 200000;
}

// An agenda of `items()` items over as many products in 300 brands, each brand under its
// payment condition; one item in ten has a note, one in seven a description that wraps.
QString printoutDatabase()
{
    // The cache name carries the item count, so each TIVRA_BENCH_ITEMS value gets a database of
    // its own. Descriptions number products by (i * 7919) % items, so sorting by description
    // scatters them against code order; for example, with 200,000 items, product 1 is PRODUTO
    // 007919. Brand and condition codes are both i % 300, so each item's condition matches its
    // brand's.
    return bench::cachedDatabase(
        QStringLiteral("printout-%1").arg(items()),
        QStringLiteral(
            "INSERT INTO lista (codigo, descri, datafim, horafim) VALUES ('PAUTA01', 'Pauta grande', '2099-12-20', '18:00');"
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 299)"
            " INSERT INTO marcas (codigo, descri) SELECT printf('%04d', i), 'MARCA ' || i FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 299)"
            " INSERT INTO bcndfor (codigo, codforn, prazo, obser, lote, frete)"
            " SELECT printf('C%04d', i), printf('%06d', i), '28/35/42 DIAS', 'PEDIDO MINIMO POR LOJA', 500 + i, 'CIF' FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
            " INSERT INTO produto (ccdprod, codunid, descr, ccdmarca, qtde, peso, sku, ipi)"
            " SELECT printf('%07d', i), '001', printf('PRODUTO %06d', (i * 7919) % %1)"
            " || CASE WHEN i % 7 = 0 THEN ' EMBALAGEM ECONOMICA COM DESCRICAO BEM MAIS LONGA QUE A LINHA' ELSE ' UN' END,"
            " printf('%04d', i % 300), 12, 1, printf('789%010d', i), i % 10 FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
            " INSERT INTO itemlst (ccdlis, codigo, ccdprod, codunid, coduc, descri, ccdmarca, numdias, preco, precoan,"
            " preconf, ccdpra, obser, classif)"
            " SELECT 'PAUTA01', printf('I%07d', i), printf('%07d', i), '001', i || '-1', printf('PRODUTO %06d', (i * 7919) % %1),"
            " printf('%04d', i % 300), '28', 10 + i % 50, 9 + i % 50, 11 + i % 50, printf('C%04d', i % 300),"
            " CASE WHEN i % 10 = 0 THEN 'ENTREGA EM ATE 15 DIAS APOS O PEDIDO' ELSE '' END, i % 3 FROM n")
            .arg(items()));
}

// Holds everything one process needs: a temporary folder, the application rooted in it, and a copy
// of the printout database opened there.
struct Install
{
    QTemporaryDir dir;
    std::unique_ptr<TApplication> app;
    db::Connection c;
    // Both paths are built from dir, which works because members are initialised in declaration
    // order and dir comes first.
    QString pdf = dir.filePath(QStringLiteral("printout.pdf"));
    QString barePdf = dir.filePath(QStringLiteral("bare.pdf"));

    Install()
    {
        app = std::make_unique<TApplication>(dir.path());
        const QString file = dir.filePath(QStringLiteral("tivra.db"));
        bench::copyDatabase(printoutDatabase(), file);
        c.open(file);
    }
};

Install &install()
{
    // The Install is made on the first call and lives for the rest of the process. Only the child
    // branch of main calls it, so the parent never opens the database.
    static Install i;
    return i;
}

enum class Output { PageList, PageByPage };

// The printer of one run: the ended job written to PDF from its page list (as the preview's "PDF"
// does), or each page written as it is finished.
struct PdfPrinter
{
    TPrinter printer;
    PdfPageWriter writer;
    int pages = 0;

    // In page-list mode the presenter gets the ended document, records its page count and writes
    // it all at once. In page-by-page mode the writer is opened before printing starts, and each
    // finished page is written and counted as it arrives.
    PdfPrinter(Output output, const QString &pdf)
    {
        if (output == Output::PageList) {
            printer.presenter = [this, pdf](const PageDocument &doc) {
                pages = doc.pageCount();
                writePdf(doc, pdf);
            };
        } else {
            writer.open(pdf, PageDocument(QStringLiteral("Pauta")));
            printer.pageDone = [this](const Page &page) {
                writer.write(page);
                ++pages;
            };
        }
    }
    // The destructor runs at the end of toPdf, so closing the file falls inside the timed span in
    // childFigure.
    ~PdfPrinter() { writer.close(); }
};

using Printout = void (*)(TPrinter &);

// Asks for the PAUTA01 agenda seeded by printoutDatabase. The condition lambda holds the
// connection by reference, which stays valid because install() is static.
void agendaPrintout(TPrinter &printer)
{
    db::Connection &c = install().c;
    AgendaPrintout p;
    p.agenda = QStringLiteral("PAUTA01");
    p.agendaName = QStringLiteral("Pauta grande");
    p.end = QDate(2099, 12, 20);
    p.central = QStringLiteral("001");
    p.tradeName = QStringLiteral("MERCADO DE TESTE");
    p.condition = [&c](const QString &code) { return agendaPrintCondition(c, code); };
    printAgenda(c, p, printer, {});
}

void productsReport(TPrinter &printer)
{
    ProductReportOptions o;
    o.brandText = QStringLiteral("Todas");
    o.tradeName = QStringLiteral("MERCADO DE TESTE");
    printProductReport(install().c, o, printer);
}

// The count comes from whichever callback PdfPrinter installed.
int toPdf(Printout printout, Output output)
{
    PdfPrinter out(output, install().pdf);
    printout(out.printer);
    return out.pages;
}

// The floor's strings and rules, flat: what a bare loop would have in hand.
struct Flat
{
    // A plain record with no owning members, so saveFlat and loadFlat can copy the steps as raw
    // bytes. Text steps use only x1 and y1 (the box's top-left corner); x2 and y2 stay 0.
    struct Step
    {
        float x1, y1, x2, y2;
        qint32 text = -1; // offset in texts; -1 for a rule
        qint32 length = 0;
        quint8 font = 0;
        bool newPage = false;
    };
    std::vector<Step> steps;
    QString texts;
    QList<PageFont> fonts;
    QPageSize size;
    QPointF origin;
    int pages = 0;
};

// Fonts are deduplicated by indexOf, and each step keeps its font's index. Items that are neither
// text nor line are skipped and do not clear `first`. For example, page 0 holding text and a line,
// then page 1 holding text, gives three steps, and only the last has newPage set.
Flat flatten(const PageDocument &doc)
{
    Flat f;
    f.size = doc.pageSize();
    f.origin = doc.origin();
    f.pages = doc.pageCount();
    for (int p = 0; p < doc.pageCount(); ++p) {
        bool first = true;
        for (const PageItem &item : doc.page(p).items()) {
            Flat::Step s{};
            s.newPage = first && p > 0;
            if (item.kind == PageItem::Kind::Text) {
                qsizetype font = f.fonts.indexOf(item.font);
                if (font < 0) {
                    font = f.fonts.size();
                    f.fonts << item.font;
                }
                s.x1 = float(item.box.x());
                s.y1 = float(item.box.y());
                s.font = quint8(font);
                s.text = qint32(f.texts.size());
                s.length = qint32(item.text.size());
                f.texts += item.text;
            } else if (item.kind == PageItem::Kind::Line) {
                s.x1 = float(item.line.x1());
                s.y1 = float(item.line.y1());
                s.x2 = float(item.line.x2());
                s.y2 = float(item.line.y2());
            } else {
                continue;
            }
            f.steps.push_back(s);
            first = false;
        }
    }
    return f;
}

// A parameter is bound only when the statement has one: the agenda query has ?1 and the products
// query has none.
void bareQuery(const char *sql)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(install().c.handle(), sql, -1, &st, nullptr);
    if (sqlite3_bind_parameter_count(st) > 0)
        sqlite3_bind_text(st, 1, "PAUTA01", -1, SQLITE_STATIC);
    bench::stepEveryColumn(st);
}

// Draws at 1200 dpi. Since 254 tenths of a millimetre make an inch, scale turns the document's
// tenth-millimetre units into device dots: (100, 50) with a zero origin lands at (472.4, 236.2).
// The pen is one tenth of a millimetre wide.
void bareLoop(const Flat &f)
{
    QPdfWriter writer(install().barePdf);
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(f.size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter(&writer);
    const double scale = 1200 / 254.0;
    painter.setPen(QPen(Qt::black, scale));
    int font = -1;
    for (const Flat::Step &s : f.steps) {
        if (s.newPage)
            writer.newPage();
        if (s.text >= 0) {
            // The font is changed only when it differs from the previous text's font, which avoids
            // a setFont call per string.
            if (s.font != font) {
                font = s.font;
                painter.setFont(f.fonts.at(font).qfont());
            }
            const QPointF at = (QPointF(s.x1, s.y1) + f.origin) * scale;
            // The huge unclipped rectangle, aligned top-left, puts the text at the box corner
            // without wrapping. fromRawData points into texts instead of copying the substring.
            painter.drawText(QRectF(at, QSizeF(1e6, 1e6)), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                             QString::fromRawData(f.texts.constData() + s.text, s.length));
        } else {
            painter.drawLine((QPointF(s.x1, s.y1) + f.origin) * scale, (QPointF(s.x2, s.y2) + f.origin) * scale);
        }
    }
}

// The floor's input is made once by a process of its own and read by each floor run.
void saveFlat(const Flat &f, const QString &file)
{
    // The file holds the origin, the page count, the font count, each font's five fields, the
    // texts, the step count, and then the raw step bytes. The page size is not written.
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    QDataStream s(&out);
    s << f.origin << f.pages << qint32(f.fonts.size());
    for (const PageFont &font : f.fonts)
        s << font.name << font.points << font.bold << font.italic << font.underline;
    s << f.texts << qint64(f.steps.size());
    s.writeRawData(reinterpret_cast<const char *>(f.steps.data()), int(f.steps.size() * sizeof(Flat::Step)));
}

Flat loadFlat(const QString &file)
{
    Flat f;
    QFile in(file);
    in.open(QIODevice::ReadOnly);
    QDataStream s(&in);
    qint32 fonts = 0;
    s >> f.origin >> f.pages >> fonts;
    for (qint32 i = 0; i < fonts; ++i) {
        PageFont font;
        s >> font.name >> font.points >> font.bold >> font.italic >> font.underline;
        f.fonts << font;
    }
    qint64 steps = 0;
    s >> f.texts >> steps;
    f.steps.resize(size_t(steps));
    // The raw bytes are read into a vector already sized to the stored count; this relies on the
    // writing process having the same Step layout.
    s.readRawData(reinterpret_cast<char *>(f.steps.data()), int(f.steps.size() * sizeof(Flat::Step)));
    // Page size is not in the file, so the floor always draws on A4.
    f.size = QPageSize(QPageSize::A4);
    return f;
}

struct Figure
{
    // ms starts huge so the first reported time always replaces it through std::min in spawn.
    double ms = 1e18;
    long peakKb = 0;
    int pages = 0;
};

// One figure, in a process of its own so that its peak resident memory is its own: the time,
// the growth of the peak over what the process held before, and the pages written.
void childFigure(const QString &kind, const QString &how, const QString &flatFile)
{
    // Every mode reports one line, "FIGURE ms peak-kb pages", which spawn parses.
    const Printout printout = kind == u"agenda" ? agendaPrintout : productsReport;
    const char *sql = kind == u"agenda"
                          ? "SELECT a.ccdmarca, m.descri, a.ccdpra, a.coduc, a.ccdprod, b.descr, a.obser, b.sku, a.preco, "
                            "a.precoan, a.preconf, b.qtde, b.ipi FROM itemlst a LEFT JOIN produto b ON (PADR(b.ccdprod, 7) "
                            "|| PADR(b.codunid, 3) = PADR(a.ccdprod, 7) || PADR(a.codunid, 3) AND b.ccdprod = a.ccdprod "
                            "AND b.codunid = a.codunid) LEFT JOIN marcas m ON (m.codigo = a.ccdmarca) WHERE a.ccdlis = ?1 "
                            "ORDER BY COALESCE(TRIM(m.descri), ''), a.ccdmarca, COALESCE(b.descr, ''), a.sr_recno"
                          : "SELECT p.ccdprod, p.codunid, p.descr, p.ccdmarca FROM produto p ORDER BY p.ccdmarca, p.descr";
    // Renders once into a kept document, flattens it and saves it for the floor runs. Its zero
    // time and memory are never compared.
    if (how == u"flatten") {
        TPrinter printer;
        PageDocument kept;
        printer.presenter = [&kept](const PageDocument &doc) { kept = doc; };
        printout(printer);
        saveFlat(flatten(kept), flatFile);
        std::printf("FIGURE 0 0 %d\n", kept.pageCount());
        return;
    }
    // The floor's input is loaded before the memory baseline and the clock, so reading it counts
    // in neither.
    const Flat flat = how == u"floor" ? loadFlat(flatFile) : Flat();
    const long before = bench::residentKb();
    bench::resetPeakRss();
    int pages = flat.pages;
    QElapsedTimer t;
    t.start();
    if (how == u"floor") {
        bareQuery(sql);
        bareLoop(flat);
    } else {
        pages = toPdf(printout, how == u"list" ? Output::PageList : Output::PageByPage);
    }
    std::printf("FIGURE %.1f %ld %d\n", t.nsecsElapsed() / 1e6, bench::peakRssKb() - before, pages);
}

// Reruns this executable with --child, kind, how and the flat file path, forwards the child's
// stderr, and waits with no time limit. The text after the first "FIGURE " is split on spaces:
// "FIGURE 812.3 40960 1500\n" gives three fields, and the last is trimmed. With fewer fields the
// figure keeps its earlier values.
void spawn(Figure &figure, const QString &kind, const QString &how, const QString &flatFile)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), kind, how, flatFile});
    child.waitForFinished(-1);
    const QStringList told = QString::fromUtf8(child.readAllStandardOutput()).section(QStringLiteral("FIGURE "), 1).split(u' ');
    if (told.size() < 3) {
        std::fprintf(stderr, "the %s run of the %s printout told nothing\n", qPrintable(how), qPrintable(kind));
        return;
    }
    // Best time, largest peak and latest page count are kept across rounds.
    figure.ms = std::min(figure.ms, told.at(0).toDouble());
    figure.peakKb = std::max(figure.peakKb, told.at(1).toLong());
    figure.pages = told.at(2).trimmed().toInt();
}

void report(const char *what, const Figure &list, const Figure &byPage, const Figure &floor)
{
    // The page count shown is the one reported by the page-list runs.
    std::printf("\n%s, %d items, %d pages:\n", what, items(), list.pages);
    std::printf("  %-40s %8.0f ms (peak +%.0f MB)\n", "floor: bare query and QPdfWriter loop", floor.ms,
                floor.peakKb / 1024.0);
    for (const auto &[how, f] : {std::pair{"to PDF through the page list", &list}, std::pair{"to PDF page by page", &byPage}}) {
        // Each ratio is that output's best time over the floor's best time; above 2 is flagged
        // OVER.
        const double ratio = f->ms / floor.ms;
        std::printf("  %-40s %8.0f ms (peak +%.0f MB)  ratio %.2f (goal 2)%s\n", how, f->ms, f->peakKb / 1024.0, ratio,
                    ratio > 2 ? "  OVER" : "");
    }
    std::fflush(stdout);
}

void run(const char *what, const QString &kind)
{
    const int asked = qEnvironmentVariableIntValue("TIVRA_BENCH_RUNS");
    const int runs = asked > 0 ? asked : 3;
    // The flat file lives in this folder and is removed when run returns.
    QTemporaryDir dir;
    const QString flatFile = dir.filePath(QStringLiteral("flat.bin"));
    Figure made;
    // The flatten child must run first so that every floor child finds the file.
    spawn(made, kind, QStringLiteral("flatten"), flatFile);
    Figure list, byPage, floor;
    // Within a round the order is page list, then floor, then page by page.
    for (int i = 0; i < runs; ++i) {
        spawn(list, kind, QStringLiteral("list"), flatFile);
        spawn(floor, kind, QStringLiteral("floor"), flatFile);
        spawn(byPage, kind, QStringLiteral("page"), flatFile);
    }
    report(what, list, byPage, floor);
}

} // namespace

int main(int argc, char **argv)
{
    // Forces the offscreen platform unless one is already set, so children and parent run without
    // a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::quietOffscreenWarnings();
    const QStringList args = app.arguments();
    // A child opens its own copy of the database and measures a single figure.
    if (args.value(1) == u"--child") {
        install();
        childFigure(args.value(2), args.value(3), args.value(4));
        return 0;
    }
    // Builds the cached database in the parent, so children only copy it. A first argument of
    // "agenda" or "products" runs just that printout, and any other value runs neither.
    printoutDatabase();
    const QString only = args.value(1);
    if (only.isEmpty() || only == u"agenda")
        run("agenda printout", QStringLiteral("agenda"));
    if (only.isEmpty() || only == u"products")
        run("products report", QStringLiteral("products"));
    return 0;
}
