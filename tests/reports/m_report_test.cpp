/*
 * Tests `TMReport`, which prints banded listings from `TMemDataSet` rows through groups, columns
 * with optional totals, and separator groups keyed on a field. A run reports to a `ReportWindow`:
 * it switches to the progress page, sets the maximum, advances once per row, and returns to the
 * parameters page. A run hands the finished `PageDocument` to the printer's presenter, or opens
 * the preview window when none is set. `runListing` builds a standard three-column store listing
 * for the table of cases. The other tests cover separator order, nested totals, exact rounding of
 * totals, an exception thrown mid-run, and a cancel answered through the question dialog.
 */
#include "data/mem_data_set.h"
#include "dialog_script.h"
#include "fixed_clock.h"
#include "pages/page_font.h"
#include "pages/page_painter.h"
#include "pages/page_preview.h"
#include "qt_print.h"
#include "reports/printer.h"
#include "reports/report_footer.h"
#include "reports/t_m_report.h"
#include "settle.h"

#include <QDialog>
#include <QSet>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace tivra {
namespace {

// The report window's side of a run, as the report drives it.
struct Window : ReportWindow
{
    QStringList pages; // "parametros" / "progresso", in the order shown
    // `maximum` stays -1 until the report sets it; `advanced` counts `advanceProgress` calls and
    // `states` counts `RequestState` calls.
    int maximum = -1, advanced = 0, states = 0;
    // Called after each advance with the running count, which lets a test cancel the report at a
    // chosen row.
    std::function<void(int)> onProgress;

    void showParametersPage() override { pages << QStringLiteral("parametros"); }
    void showProgressPage() override { pages << QStringLiteral("progresso"); }
    void setProgressMaximum(int m) override { maximum = m; }
    void advanceProgress() override
    {
        ++advanced;
        if (onProgress)
            onProgress(advanced);
    }
    void RequestState() override { ++states; }
    QString periodCaption() const override { return QStringLiteral("Período"); }
    QDate dataIni() const override { return QDate(2026, 11, 1); }
    QDate dataFim() const override { return QDate(2026, 11, 30); }
    QString titleCaption() const override { return QStringLiteral("Produtos Solicitados"); }
};

// Rows of a listing: store, description, amount.
struct Row
{
    QString store, description;
    double amount;
};

// The store code steps up every `perStore` rows: rows(6) gives stores 1,1,1,1,2,2, each amount
// 10.5.
QList<Row> rows(int count, int perStore = 4)
{
    QList<Row> out;
    for (int i = 0; i < count; ++i)
        out << Row{QString::number(1 + i / perStore), QStringLiteral("Produto %1").arg(i + 1), 10.5};
    return out;
}

struct Case
{
    const char *name;
    QList<Row> data;
    // When true, the group's filter rejects every row.
    bool acceptNone = false;
    // 0 means never cancel; otherwise the report is cancelled when progress reaches that row.
    int cancelAtRow = 0;
    int pages = 1;         // pages previewed; 0: no preview
    QList<QStringList> on; // texts that must appear, page by page
    QStringList nowhere;   // texts no page shows
};

struct Outcome
{
    QList<PageDocument> shown;
    Window window;
    bool printingAfter = true;
    double descriptionLimit = 0;
};

Outcome runListing(const Case &c)
{
    // The clock is fixed so the header's "Data" and "Hora" texts are predictable.
    test::FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 15)));
    Outcome run;
    TMemDataSet data;
    data.AddField(QStringLiteral("loja"), QStringLiteral("C"), 4);
    data.AddField(QStringLiteral("descricao"), QStringLiteral("C"), 120);
    data.AddField(QStringLiteral("valor"), QStringLiteral("N"), 14, 2);
    EXPECT_TRUE(data.Open());
    for (const Row &r : c.data) {
        data.AddNew();
        // Fields are addressed from 1, in the order they were added.
        data.FieldPut(1, r.store);
        data.FieldPut(2, r.description);
        data.FieldPut(3, r.amount);
        data.Update();
    }
    TPrinter printer;
    // Collects each finished document instead of opening the preview window.
    printer.presenter = [&run](const PageDocument &doc) { run.shown << doc; };
    TMReport report(&run.window, &printer);
    auto *group = new TMRptGroup(report, &data, {}, {}, [&c](TMRptGroup &) { return !c.acceptNone; });
    new TMColumn(*group, 50, QStringLiteral("Loja"), [&data] { return data.FieldGet(1); });
    new TMColumn(*group, 250, QStringLiteral("Descrição"), [&data] { return data.FieldGet(2); });
    // The trailing `true` gives this column a total: six rows of 10.5 print "63,00" in the first
    // case.
    new TMColumn(*group, 1500, QStringLiteral("Valor"), [&data] { return data.FieldGet(3); },
                 QStringLiteral("@E 999,999.99"), 0, true);
    // Prints "Loja: n" before the first row and again each time the store field changes.
    new TRSepGroup(*group, [&data] { return data.FieldGet(1); },
                   [&data]() -> QString { return QStringLiteral("Loja: ") + data.FieldGet(1).toString().trimmed(); });
    // Read before the run, so every printed description can be checked against the description
    // column's width limit.
    run.descriptionLimit = group->aCols.at(1)->widthLimit();

    test::DialogScript dialogs;
    if (c.cancelAtRow > 0) {
        // The cancel question is expected and answered so that the run stops; the cancelled case
        // then shows no preview.
        dialogs.expect(DialogKind::NoYes, QStringLiteral("Deseja cancelar a impressão?"), 1);
        run.window.onProgress = [&](int row) {
            if (row == c.cancelAtRow)
                report.Cancel();
        };
    }
    report.Run();
    // Checked in every case: a run never leaves the printer printing, whether it finishes or is
    // cancelled.
    run.printingAfter = printer.isPrinting();
    return run;
}

TEST(MReport, BandedListingCases)
{
    const QString footer = reportFooterText();
    QList<Row> longText = rows(3);
    // A 120-character description must be cut to its column, so the full string appears on no
    // page.
    longText[1].description = QString(120, u'D');
    QList<Row> large = rows(2);
    // 12345678.9 exceeds the "999,999.99" mask. The cell widens to "12.345.678,90" and the total
    // (plus 10.5) to "12.345.689,40"; it is never filled with "***".
    large[0].amount = 12345678.9;

    const Case cases[] = {
        {"uma página com separadores e total", rows(6), false, 0, 1,
         {{QStringLiteral("Página: 001"), QStringLiteral("Data: 14/12/2026"), QStringLiteral("Hora: 09:30:15"),
           QStringLiteral("Produtos Solicitados"), QStringLiteral("Período 01/11/2026 a 30/11/2026"),
           QStringLiteral("Loja: 1"), QStringLiteral("Loja: 2"), QStringLiteral("     63,00"), footer}},
         {QStringLiteral("Continua Página:")}},
        {"várias páginas com aviso de continuação", rows(150, 50), false, 0, 3,
         {{QStringLiteral("Página: 001"), QStringLiteral("Continua Página:   2")},
          {QStringLiteral("Página: 002"), QStringLiteral("Continua Página:   3")},
          {QStringLiteral("Página: 003"), QStringLiteral("Produto 150"), footer}},
         {QStringLiteral("Página: 004")}},
        {"nenhuma linha aceita", rows(8), true, 0, 1,
         {{QStringLiteral("Página: 001"), QStringLiteral("Loja"), QStringLiteral("Descrição"), QStringLiteral("Valor"),
           QStringLiteral("      0,00"), footer}},
         {QStringLiteral("Loja: 1"), QStringLiteral("Produto 1")}},
        {"texto longo cortado na coluna", longText, false, 0, 1, {{QStringLiteral("Produto 3")}}, {QString(120, u'D')}},
        {"valor maior que a máscara alarga", large, false, 0, 1,
         {{QStringLiteral("12.345.678,90"), QStringLiteral("12.345.689,40")}}, {QStringLiteral("***")}},
        {"cancelado não mostra nada", rows(40), false, 5, 0, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = runListing(c);
        EXPECT_FALSE(run.printingAfter);
        // The presenter gets the whole listing as one document, or nothing when cancelled.
        ASSERT_EQ(run.shown.size(), c.pages ? 1 : 0);
        // The window shows its progress while printing, and its parameters again afterwards.
        EXPECT_EQ(run.window.pages, (QStringList{QStringLiteral("progresso"), QStringLiteral("parametros")}));
        // The maximum is the number of data rows even when the filter accepts none.
        EXPECT_EQ(run.window.maximum, int(c.data.size()));
        if (!c.pages) {
            EXPECT_EQ(run.window.advanced, c.cancelAtRow); // the bar stops at the cancel
            continue;
        }
        const PageDocument &doc = run.shown.at(0);
        ASSERT_EQ(doc.pageCount(), c.pages);
        for (int p = 0; p < c.on.size(); ++p) {
            const QString texts = doc.page(p).texts().join(u'\n');
            for (const QString &t : c.on.at(p))
                EXPECT_TRUE(texts.contains(t)) << "page " << p + 1 << " lacks " << t.toStdString();
        }
        for (int p = 0; p < doc.pageCount(); ++p) {
            const QString texts = doc.page(p).texts().join(u'\n');
            for (const QString &t : c.nowhere)
                EXPECT_FALSE(texts.contains(t)) << "page " << p + 1 << " shows " << t.toStdString();
            for (const PageItem &item : doc.page(p).items()) {
                // Only text in the body, above `kBodyEnd`, is checked; the footer lies below it.
                if (item.kind != PageItem::Kind::Text || item.box.y() >= TMReport::kBodyEnd)
                    continue;
                // Every body line ends within the page.
                EXPECT_LE(item.box.y(), 2730) << item.text.toStdString();
                // A description never reaches the next column.
                if (item.box.x() == 250 && item.box.y() > 300) {
                    EXPECT_LE(item.font.textWidth(item.text), run.descriptionLimit) << item.text.toStdString();
                }
            }
        }
    }
}

TEST(MReport, SeparatorsComeBeforeTheFirstRowAndOnEveryKeyChange)
{
    // rows(10, 4) gives stores 1,1,1,1,2,2,2,2,3,3: three separators plus ten products make 13
    // texts.
    Case c{"separadores", rows(10, 4)};
    const Outcome run = runListing(c);
    ASSERT_EQ(run.shown.size(), 1);
    QStringList order;
    for (const QString &t : run.shown.at(0).page(0).texts())
        if (t.startsWith(QStringLiteral("Loja: ")) || t.startsWith(QStringLiteral("Produto ")))
            order << t.trimmed();
    EXPECT_EQ(order.mid(0, 6), (QStringList{QStringLiteral("Loja: 1"), QStringLiteral("Produto 1"),
                                            QStringLiteral("Produto 2"), QStringLiteral("Produto 3"),
                                            QStringLiteral("Produto 4"), QStringLiteral("Loja: 2")}));
    EXPECT_EQ(order.count(QStringLiteral("Loja: 3")), 1);
    EXPECT_EQ(order.size(), 13);
}

TEST(MReport, NestedTotalsKeepTheirOwnLine)
{
    TMemDataSet stores, items;
    stores.AddField(QStringLiteral("codigo"), QStringLiteral("C"), 4);
    items.AddField(QStringLiteral("loja"), QStringLiteral("C"), 4);
    items.AddField(QStringLiteral("valor"), QStringLiteral("N"), 10, 2);
    ASSERT_TRUE(stores.Open());
    ASSERT_TRUE(items.Open());
    for (const char *code : {"1", "2", "3"}) {
        stores.AddNew();
        stores.FieldPut(1, QString::fromLatin1(code));
        stores.Update();
        for (int i = 0; i < 3; ++i) {
            items.AddNew();
            items.FieldPut(1, QString::fromLatin1(code));
            items.FieldPut(2, 1.25);
            items.Update();
        }
    }
    TPrinter printer;
    QList<PageDocument> shown;
    printer.presenter = [&shown](const PageDocument &doc) { shown << doc; };
    TMReport report(nullptr, &printer);
    auto *master = new TMRptGroup(report, &stores);
    new TMColumn(*master, 50, QStringLiteral("Loja"), [&stores] { return stores.FieldGet(1); });
    // The detail group keeps only items of the current store, so each store has three items of
    // 1.25, totalling 3.75.
    auto *detail = new TMRptGroup(*master, &items, {}, {}, [&](TMRptGroup &) {
        return items.FieldGet(1) == stores.FieldGet(1);
    });
    new TMColumn(*detail, 300, QStringLiteral("Valor"), [&items] { return items.FieldGet(2); },
                 QStringLiteral("@E 9,999.99"), 0, true);
    report.Run();
    ASSERT_EQ(shown.size(), 1);
    // A total's line holds nothing else: the next store starts below it.
    QStringList totals;
    QSet<double> totalLines, storeLines;
    for (const PageItem &item : shown.at(0).page(0).items()) {
        // Only the body is examined: items at y 250 or above and those from `kBodyEnd` down are
        // skipped.
        if (item.kind != PageItem::Kind::Text || item.box.y() <= 250 || item.box.y() >= TMReport::kBodyEnd)
            continue;
        if (item.font.bold && item.box.x() == 300) {
            totals << item.text.trimmed();
            totalLines << item.box.y();
        } else if (item.box.x() == 50) {
            storeLines << item.box.y();
        }
    }
    EXPECT_EQ(totals, (QStringList{QStringLiteral("3,75"), QStringLiteral("3,75"), QStringLiteral("3,75")}));
    EXPECT_EQ(storeLines.size(), 3);
    // No total shares a line with a store's row; each store starts below the previous total.
    EXPECT_FALSE(totalLines.intersects(storeLines));
}

// A column total is the exact sum rounded once: 0.01 + 0.105 is 0.115, shown as 0,12 (its
// binary sum, 0.11499999…, would show 0,11).
TEST(MReport, AColumnTotalIsTheExactSumRoundedOnce)
{
    struct Case
    {
        QList<double> values;
        QString total;
    };
    // 0.03 + 0.005 is 0.035, shown as 0,04; 0.1 + 0.2 + 0.3 is 0,60; 1.005 - 0.5 is 0.505, shown
    // as 0,51.
    const Case cases[] = {
        {{0.01, 0.105}, QStringLiteral("0,12")},
        {{0.03, 0.005}, QStringLiteral("0,04")},
        {{0.1, 0.2, 0.3}, QStringLiteral("0,60")},
        {{1.005, -0.5}, QStringLiteral("0,51")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.total.toStdString());
        TMemDataSet items;
        // Three decimals keep values such as 0.105 and 1.005 unrounded in the data set.
        items.AddField(QStringLiteral("valor"), QStringLiteral("N"), 10, 3);
        ASSERT_TRUE(items.Open());
        for (double v : c.values) {
            items.AddNew();
            items.FieldPut(1, v);
            items.Update();
        }
        TPrinter printer;
        QList<PageDocument> shown;
        printer.presenter = [&shown](const PageDocument &doc) { shown << doc; };
        TMReport report(nullptr, &printer);
        new TMColumn(*new TMRptGroup(report, &items), 300, QStringLiteral("Valor"),
                     [&items] { return items.FieldGet(1); }, QStringLiteral("@E 9,999.99"), 0, true);
        report.Run();
        ASSERT_EQ(shown.size(), 1);
        QStringList totals;
        for (const PageItem &item : shown.at(0).page(0).items())
            if (item.kind == PageItem::Kind::Text && item.font.bold && item.box.x() == 300 && item.box.y() > 250
                && item.box.y() < TMReport::kBodyEnd)
                totals << item.text.trimmed();
        // Exactly one total, the column's own, rounded once from the exact sum.
        EXPECT_EQ(totals, QStringList{c.total});
    }
}

TEST(MReport, AFailingRowAbortsTheJobAndShowsNothing)
{
    TMemDataSet data;
    data.AddField(QStringLiteral("n"), QStringLiteral("N"), 4);
    ASSERT_TRUE(data.Open());
    for (int i = 0; i < 10; ++i) {
        data.AddNew();
        data.FieldPut(1, i);
        data.Update();
    }
    TPrinter printer;
    int previews = 0;
    printer.presenter = [&previews](const PageDocument &) { ++previews; };
    Window window;
    TMReport report(&window, &printer);
    auto *group = new TMRptGroup(report, &data);
    new TMColumn(*group, 50, QStringLiteral("N"), [&data]() -> QVariant {
        if (data.FieldGet(1).toInt() == 5)
            throw std::runtime_error("falha de leitura");
        return data.FieldGet(1);
    });
    // The column throws on the row where n is 5, and the exception leaves `Run`. Afterwards
    // nothing has been previewed, the printer has stopped and its document is empty, and the
    // window is back on its parameters page.
    EXPECT_THROW(report.Run(), std::runtime_error);
    EXPECT_EQ(previews, 0);
    EXPECT_FALSE(printer.isPrinting());
    EXPECT_TRUE(printer.document().isEmpty());
    EXPECT_EQ(window.pages.last(), QStringLiteral("parametros"));

    // The next run of the same printer shows only its own pages.
    data.GoTop();
    TMReport next(&window, &printer);
    // This run rejects every row yet still presents one document, so a count of 1 shows the failed
    // run presented nothing.
    new TMColumn(*new TMRptGroup(next, &data, {}, {}, [](TMRptGroup &) { return false; }), 50, QStringLiteral("N"),
                 [] { return QVariant(); });
    next.Run();
    EXPECT_EQ(previews, 1);
}

TEST(MReport, TheListingOpensInThePreviewAndACancelledOneDoesNot)
{
    TMemDataSet data;
    data.AddField(QStringLiteral("d"), QStringLiteral("C"), 20);
    ASSERT_TRUE(data.Open());
    for (int i = 0; i < 90; ++i) {
        data.AddNew();
        data.FieldPut(1, QStringLiteral("Linha %1").arg(i));
        data.Update();
    }
    // With no presenter the preview window opens; the dialog script takes it over.
    TPrinter printer; // no presenter: the preview window itself
    Window window;
    auto listing = [&] {
        auto report = std::make_unique<TMReport>(&window, &printer);
        new TMColumn(*new TMRptGroup(*report, &data), 50, QStringLiteral("Descrição"), [&data] { return data.FieldGet(1); });
        return report;
    };

    test::DialogScript dialogs;
    dialogs.expectWindow(QStringLiteral("TPagePreview"), [](QDialog &w) {
        w.show();
        QApplication::setActiveWindow(&w);
        test::settle();
        EXPECT_TRUE(w.isMaximized());
        EXPECT_EQ(w.findChild<TPageView *>(QStringLiteral("paginas"))->pageCount(), 2);
        EXPECT_EQ(w.findChild<QPushButton *>(QStringLiteral("pdf"))->text(), QStringLiteral("&PDF"));
        // Posted through the timer so the key press arrives once `exec` has started its event
        // loop.
        QTimer::singleShot(0, &w, [&w] { QTest::keyClick(&w, Qt::Key_F, Qt::AltModifier); });
        return w.exec();
    });
    // The 90 rows fill two pages in the preview.
    listing()->Run();
    EXPECT_EQ(dialogs.pending(), 0);

    // Cancelled at the third row: the question, and no window after it.
    auto cancelled = listing();
    // Reset because the first run already advanced the counter.
    window.advanced = 0;
    window.onProgress = [&](int row) {
        if (row == 3)
            cancelled->Cancel();
    };
    dialogs.expect(DialogKind::NoYes, QStringLiteral("Deseja cancelar a impressão?"), 1);
    // The cancel question is answered so the run stops; no preview window is expected for this
    // run.
    cancelled->Run();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_FALSE(printer.isPrinting());
}

} // namespace
} // namespace tivra
