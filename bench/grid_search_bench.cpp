// Windows over large tables, each figure beside its floor, ratios printed at the end:
//  - request entry over an agenda of 200,000 items (built offscreen, as the main window opens
//    it) beside the bare item query: the same SQL run by sqlite3_prepare_v2/bind/step, every
//    column of every row read: goal 2x;
//  - a description typed key by key into the item grid of a freshly opened request entry,
//    jumping to a row near the end, beside bare indexed look-ups of the text typed so far, one
//    per key: goal 2x; the first search of each fresh window is the one timed; beside it, the
//    same look-ups timed the same way, once right after a fresh window opened;
//  - the same search made at once on a fresh data grid over the product table, beside one bare
//    indexed look-up; the same with the repaint of the grid that follows it, and the bare look-up
//    made the same way right after a fresh grid painted itself, for comparison;
//  - the same description typed key by key into a fresh data grid, beside a bare look-up per key;
//    the same with the paint that follows (the grid reads the rows around the last match then).
// Run: build/bench/grid_search_bench [--benchmark_filter=...]. The databases are made once
// under the temporary folder. TIVRA_BENCH_ITEMS=<n> measures an agenda of n items instead.
#include "base/application.h"
#include "agenda_volume.h"
#include "bench_install.h"
#include "best_of.h"
#include "data/data_source.h"
#include "data/table_data_set.h"
#include "requests/item_query.h"
#include "requests/t_solicitacao.h"
#include "ui/grid/data_set_adapter.h"
#include "ui/grid/t_db_browse.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace tivra;

namespace {

std::map<std::string, double> &best = bench::fastest(); // milliseconds

using bench::agendaDatabase;
using bench::farDescription;
using bench::items;

bench::Install &install()
{
    static bench::Install i(agendaDatabase());
    return i;
}

using bench::settle;

std::unique_ptr<TSolicitacao> openEntry()
{
    auto w = std::make_unique<TSolicitacao>(install().ds);
    w->cID = QStringLiteral("001");
    w->resize(1200, 800);
    w->show();
    settle();
    return w;
}

// The window's own item query, run bare.
qint64 bareItemQuery()
{
    ItemFilter filter;
    filter.agenda = QStringLiteral("PAUTA01");
    const ItemQuery q = buildItemQuery(filter);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(install().ds.connection().handle(), q.sql.toUtf8().constData(), -1, &st, nullptr);
    sqlite3_bind_text(st, 1, "PAUTA01", -1, SQLITE_STATIC);
    return bench::stepEveryColumn(st);
}

// The row a description leads to, by the product table's description index.
const char *const kBareLookup = "SELECT sr_recno FROM produto WHERE descr >= ?1 ORDER BY descr, sr_recno LIMIT 1";

qint64 bareLookup(const char *text)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(install().ds.connection().handle(), kBareLookup, -1, &st, nullptr);
    sqlite3_bind_text(st, 1, text, -1, SQLITE_STATIC);
    qint64 recno = 0;
    if (sqlite3_step(st) == SQLITE_ROW)
        recno = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return recno;
}

// What typing the text costs at least: one look-up per character typed, of the text so far.
qint64 bareTypedLookups(const QByteArray &text)
{
    qint64 recno = 0;
    for (int k = 1; k <= text.size(); ++k)
        recno = bareLookup(text.left(k).constData());
    return recno;
}

QString queryPlan(const char *sql)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(install().ds.connection().handle(), (std::string("EXPLAIN QUERY PLAN ") + sql).c_str(), -1, &st,
                       nullptr);
    QStringList steps;
    while (sqlite3_step(st) == SQLITE_ROW)
        steps << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 3)));
    sqlite3_finalize(st);
    return steps.join(QStringLiteral("; "));
}

using bench::itemGrid;
using bench::typeDescription;

void BareItemQuery(benchmark::State &state)
{
    for (auto _ : state) {
        bench::timeIteration(state, "bare-query", [&] { benchmark::DoNotOptimize(bareItemQuery()); });
    }
}

void RequestEntryOpen(benchmark::State &state)
{
    for (auto _ : state) {
        auto w = bench::timeIteration(state, "entry-open", [&] { return openEntry(); });
        state.counters["rows"] = itemGrid(*w)->model()->rowCount();
    }
}

void BareLookup(benchmark::State &state)
{
    for (auto _ : state) {
        bench::timeIteration(state, "bare-lookup", [&] {
            benchmark::DoNotOptimize(bareLookup(farDescription().constData()));
        });
    }
}

void BareTypedLookups(benchmark::State &state)
{
    sqlite3 *handle = install().ds.connection().handle();
    int misses = 0, highest = 0;
    for (auto _ : state) {
        sqlite3_db_status(handle, SQLITE_DBSTATUS_CACHE_MISS, &misses, &highest, 1);
        bench::timeIteration(state, "bare-typed", [&] {
            benchmark::DoNotOptimize(bareTypedLookups(farDescription()));
        });
        sqlite3_db_status(handle, SQLITE_DBSTATUS_CACHE_MISS, &misses, &highest, 1);
        state.counters["pages read"] = misses; // the last round's
    }
}

// The look-ups per key timed as the entry's search is: once, right after a fresh request entry
// opened (the caches no warmer than the entry's), beside the same look-ups repeated warm.
void BareTypedLookupsAfterOpen(benchmark::State &state)
{
    for (auto _ : state) {
        auto w = openEntry();
        sqlite3 *handle = install().ds.connection().handle();
        int misses = 0, highest = 0;
        sqlite3_db_status(handle, SQLITE_DBSTATUS_CACHE_MISS, &misses, &highest, 1);
        bench::timeIteration(state, "bare-typed-after-open", [&] {
            benchmark::DoNotOptimize(bareTypedLookups(farDescription()));
        });
        sqlite3_db_status(handle, SQLITE_DBSTATUS_CACHE_MISS, &misses, &highest, 1);
        state.counters["pages read"] = misses;
    }
}

std::string foundRow;

void RequestEntryTypedSearch(benchmark::State &state)
{
    for (auto _ : state) {
        auto w = openEntry(); // a fresh window: its first search is the one timed
        const QString found = bench::timeIteration(state, "entry-search", [&] {
            return typeDescription(*w, QString::fromLatin1(farDescription()));
        });
        foundRow = found.toStdString();
    }
}

// A data grid over the product table in description order, as a window opens it.
struct CatalogueGrid
{
    std::unique_ptr<TDbfDataSet> cursor;
    std::unique_ptr<DataSetAdapter> adapter;
    std::unique_ptr<TDBBrowse> grid;
    int keyField = 0;

    CatalogueGrid()
    {
        cursor = std::make_unique<TDbfDataSet>(&install().ds, QStringLiteral("produto"));
        CursorOrder order;
        order.name = QStringLiteral("002");
        order.keySql = QStringLiteral("descr");
        order.keyType = u'C';
        order.keyWidth = 100;
        cursor->AddOrder(order);
        cursor->Open();
        cursor->OrdSetFocus(QStringLiteral("002"));
        cursor->GoTop();
        adapter = std::make_unique<DataSetAdapter>(*cursor);
        keyField = cursor->FieldPos(QStringLiteral("DESCR")) - 1;
        adapter->setKeyField(keyField);
        grid = std::make_unique<TDBBrowse>();
        grid->resize(800, 600);
        grid->SetDataSet(adapter.get());
        grid->show();
        settle();
        grid->setCurrentIndex(grid->model()->index(0, keyField));
    }
};

void CatalogueGridTypedSearch(benchmark::State &state)
{
    for (auto _ : state) {
        CatalogueGrid g; // fresh: the first search is timed
        bench::timeIteration(state, "grid-search", [&] { g.grid->Seek(QString::fromLatin1(farDescription())); });
    }
}

// The same description typed key by key into a fresh data grid, as a user does: a key whose match
// the grid holds already moves to it by the look-up alone.
void CatalogueGridTypedKeys(benchmark::State &state)
{
    for (auto _ : state) {
        CatalogueGrid g;
        g.grid->setFocus();
        bench::timeIteration(state, "grid-keys", [&] {
            QTest::keyClicks(g.grid.get(), QString::fromLatin1(farDescription()));
        });
    }
}

// The same keys and the repaint that shows where they led: the rows around the last match are
// read then, once for every key typed before.
void CatalogueGridTypedKeysAndPaint(benchmark::State &state)
{
    for (auto _ : state) {
        CatalogueGrid g;
        g.grid->setFocus();
        bench::timeIteration(state, "grid-keys-paint", [&] {
            QTest::keyClicks(g.grid.get(), QString::fromLatin1(farDescription()));
            g.grid->viewport()->repaint();
        });
    }
}

// The same search and the repaint that shows it: values are made from the rows read as the grid
// paints its cells, so the paint is timed with it.
void CatalogueGridSearchAndPaint(benchmark::State &state)
{
    for (auto _ : state) {
        CatalogueGrid g;
        bench::timeIteration(state, "grid-search-paint", [&] {
            g.grid->Seek(QString::fromLatin1(farDescription()));
            g.grid->viewport()->repaint();
        });
    }
}

// The repaint alone of a fresh grid after the same search, untimed itself.
void CatalogueGridPaint(benchmark::State &state)
{
    for (auto _ : state) {
        CatalogueGrid g;
        g.grid->Seek(QString::fromLatin1(farDescription()));
        bench::timeIteration(state, "grid-paint", [&] { g.grid->viewport()->repaint(); });
    }
}

// The bare look-up timed as the grid's search is: once, right after a fresh grid painted itself
// (its caches no warmer than the grid's).
void BareLookupAfterPaint(benchmark::State &state)
{
    for (auto _ : state) {
        CatalogueGrid g;
        bench::timeIteration(state, "bare-lookup-after-paint", [&] {
            benchmark::DoNotOptimize(bareLookup(farDescription().constData()));
        });
    }
}

// The data path of that search alone: a fresh cursor's adapter for a grid of that size looks the
// row up (the rows around it wait for a paint), without the view's own work (moving its current
// cell, laying out its rows).
void CatalogueCursorSearch(benchmark::State &state)
{
    for (auto _ : state) {
        CatalogueGrid g;
        const int shown = g.grid->dataSet()->rowsShown();
        TDbfDataSet cursor(&install().ds, QStringLiteral("produto"), QStringLiteral("ALONE"));
        CursorOrder order;
        order.name = QStringLiteral("002");
        order.keySql = QStringLiteral("descr");
        order.keyType = u'C';
        order.keyWidth = 100;
        cursor.AddOrder(order);
        cursor.Open();
        cursor.OrdSetFocus(QStringLiteral("002"));
        cursor.GoTop();
        DataSetAdapter adapter(cursor);
        adapter.setKeyField(g.keyField);
        adapter.setRowsShown(shown);
        bench::timeIteration(state, "cursor-search", [&] {
            benchmark::DoNotOptimize(adapter.seek(g.keyField, QString::fromLatin1(farDescription())));
        });
        state.counters["rows"] = adapter.rowCount();
    }
}

} // namespace

BENCHMARK(BareItemQuery)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(RequestEntryOpen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BareLookup)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(20);
BENCHMARK(BareTypedLookups)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(20);
BENCHMARK(RequestEntryTypedSearch)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BareTypedLookupsAfterOpen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(CatalogueGridTypedSearch)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(CatalogueGridTypedKeys)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(CatalogueGridTypedKeysAndPaint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(CatalogueCursorSearch)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(CatalogueGridSearchAndPaint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(CatalogueGridPaint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BareLookupAfterPaint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::quietOffscreenWarnings();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n");
    if (best.count("entry-open") && best.count("bare-query"))
        bench::printRatio(qPrintable(QStringLiteral("request entry opens over %1 agenda items").arg(items())),
                          best["entry-open"], "bare item query",
                          best["bare-query"], 2.0);
    if (best.count("entry-search") && best.count("bare-typed")) {
        bench::printRatio("typed search in a fresh request entry", best["entry-search"], "a look-up per key",
                          best["bare-typed"], 2.0);
        std::printf("  typed \"%s\", the grid stopped on \"%s\"\n", farDescription().constData(), foundRow.c_str());
    }
    if (best.count("entry-search") && best.count("bare-typed-after-open"))
        bench::printRatio("  the same beside the look-ups timed the same way", best["entry-search"],
                          "look-ups after opening", best["bare-typed-after-open"], 2.0);
    if (best.count("grid-search") && best.count("bare-lookup"))
        bench::printRatio("typed search in a fresh data grid", best["grid-search"], "bare indexed look-up",
                          best["bare-lookup"], 2.0);
    if (best.count("grid-keys") && best.count("bare-typed"))
        bench::printRatio("the same typed key by key into a fresh data grid", best["grid-keys"], "a look-up per key",
                          best["bare-typed"], 2.0);
    if (best.count("grid-keys-paint") && best.count("bare-typed"))
        std::printf("  with the repaint that follows (the rows around the last match read then): %.3f ms\n",
                    best["grid-keys-paint"]);
    if (best.count("cursor-search") && best.count("bare-lookup"))
        std::printf("  of which the cursor's look-up for the grid: %.3f ms, %.2fx the bare look-up;"
                    " the rest is the view's own\n",
                    best["cursor-search"], best["cursor-search"] / best["bare-lookup"]);
    if (best.count("grid-search-paint") && best.count("bare-lookup"))
        std::printf("  with the repaint that follows: %.3f ms, %.1fx the bare look-up (the repaint alone %.3f ms)\n",
                    best["grid-search-paint"], best["grid-search-paint"] / best["bare-lookup"],
                    best.count("grid-paint") ? best["grid-paint"] : 0.0);
    if (best.count("bare-lookup-after-paint") && best.count("grid-search"))
        bench::printRatio("  the same beside the bare look-up timed the same way", best["grid-search"],
                          "look-up after a paint", best["bare-lookup-after-paint"], 2.0);
    std::printf("  bare look-up plan: %s\n", qPrintable(queryPlan(kBareLookup)));
    benchmark::Shutdown();
    return 0;
}
