// The product catalogue over 200,000 products, each figure beside its floor, ratios printed at
// the end:
//  - the window opened (built offscreen, as the main window opens it) beside its product query
//    run bare (sqlite3_prepare_v2/step, every column of every row read): goal 2x;
//  - a text typed into its filter page and applied, beside the same filtered query run bare:
//    goal 2x.
// Run: build/bench/catalogue_bench. The database is made once under the temporary folder.
// TIVRA_BENCH_ITEMS=<n> measures a catalogue of n products instead.
#include "base/application.h"
#include "bench_install.h"
#include "best_of.h"
#include "data/data_source.h"
#include "data/db/bound_sql.h"
#include "requests/agenda_browse.h"
#include "requests/t_cadastro_produto.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace tivra;

namespace {

// Any positive TIVRA_BENCH_ITEMS sets the catalogue size; unset, zero or negative gives 200,000.
int products()
{
    const int n = qEnvironmentVariableIntValue("TIVRA_BENCH_ITEMS");
    return n > 0 ? n : 200000;
}

// Typed into the window's filter box and also turned into the bare query's bound pattern, so both
// sides search for the same text.
const QString kText = QStringLiteral("duto 1999");

// This is the same map that timeIteration fills, so main reads each figure's fastest run from
// here.
std::map<std::string, double> &best = bench::fastest(); // milliseconds

// The count is part of the cached name, so each size is built once and kept. Descriptions follow
// (i * 7919) % n, which puts them out of code order: with n = 200,000, product 1 gets PRODUTO
// 007919 and product 2 gets PRODUTO 015838, so ORDER BY descr has real sorting to do.
QString catalogueDatabase()
{
    return bench::cachedDatabase(
        QStringLiteral("catalogue-%1").arg(products()),
        QStringLiteral(
            "INSERT INTO lojas (codigo, fantasia) VALUES ('000001', 'LOJA UM');"
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 299)"
            " INSERT INTO marcas (codigo, descri) SELECT printf('%04d', i), 'MARCA ' || i FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
            " INSERT INTO produto (ccdprod, codunid, descr, ccdmarca, qtde, ipi, peso, sku)"
            " SELECT printf('%07d', i), '001', printf('PRODUTO %06d', (i * 7919) % %1), printf('%04d', i % 300), 12, 5, 1,"
            " printf('789%010d', i) FROM n")
            .arg(products()));
}

// Built on the first call and shared by every benchmark in the run. The windows work on a copy in
// a temporary folder, so the cached database is left unchanged.
bench::Install &install()
{
    static bench::Install i(catalogueDatabase());
    return i;
}

using bench::settle;

// The window's product query, run bare; with a text, its filtered form.
qint64 bareQuery(bool filtered)
{
    // A LEFT JOIN keeps products whose brand code has no row in marcas.
    QByteArray sql = "SELECT p.ccdprod, p.codunid, p.descr, m.descri, p.ipi, p.peso, p.sku FROM produto p "
                     "LEFT JOIN marcas m ON (m.codigo = p.ccdmarca)";
    if (filtered)
        sql += " WHERE SEARCHTEXT(p.descr) LIKE ?1 ESCAPE '\\'";
    sql += " ORDER BY p.descr";
    sqlite3_stmt *st = nullptr;
    // Prepared on the same connection the windows use, so the bare query and the window read the
    // same database through the same handle.
    sqlite3_prepare_v2(install().ds.connection().handle(), sql.constData(), -1, &st, nullptr);
    // Built on every call but bound only in the filtered form.
    const QByteArray pattern = bound_sql::searchPattern(kText).toUtf8();
    if (filtered)
        sqlite3_bind_text(st, 1, pattern.constData(), -1, SQLITE_TRANSIENT);
    // Reads every column of every row and finalizes the statement, as the window must do at the
    // least.
    return bench::stepEveryColumn(st);
}

// A fixed size gives each open the same layout. settle() then turns the event loop three times, so
// work that show() queues counts in the open's time.
std::unique_ptr<TCadastroProduto> openCatalogue()
{
    auto w = std::make_unique<TCadastroProduto>(install().ds);
    w->resize(1200, 800);
    w->show();
    settle();
    return w;
}

void BareQuery(benchmark::State &state)
{
    for (auto _ : state) {
        // DoNotOptimize keeps the byte sum, so the stepping cannot be dropped.
        bench::timeIteration(state, "bare-query", [&] { benchmark::DoNotOptimize(bareQuery(false)); });
    }
}

void CatalogueOpen(benchmark::State &state)
{
    for (auto _ : state) {
        // Only the lambda is timed; the window is destroyed at the end of the loop body, outside
        // the measured time.
        auto w = bench::timeIteration(state, "open", [&] { return openCatalogue(); });
        state.counters["rows"] = w->productCount();
    }
}

void BareFilteredQuery(benchmark::State &state)
{
    for (auto _ : state) {
        bench::timeIteration(state, "bare-filtered", [&] { benchmark::DoNotOptimize(bareQuery(true)); });
    }
}

void CatalogueTypedFilter(benchmark::State &state)
{
    for (auto _ : state) {
        // Opening the window and typing the text happen untimed; only Return and the settle that
        // follows are measured.
        auto w = openCatalogue();
        auto *more = w->findChild<QPushButton *>(QStringLiteral("btnOpcoes"));
        auto *box = w->findChild<QLineEdit *>(QStringLiteral("edTexto"));
        QTest::mouseClick(more, Qt::LeftButton);
        QTest::keyClicks(box, kText);
        bench::timeIteration(state, "filter", [&] {
            QTest::keyClick(box, Qt::Key_Return);
            settle();
        });
        state.counters["rows"] = w->productCount();
    }
}

} // namespace

// With manual time, only the interval that timeIteration reports counts for each iteration.
BENCHMARK(BareQuery)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(CatalogueOpen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BareFilteredQuery)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(CatalogueTypedFilter)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

int main(int argc, char **argv)
{
    // Set before QApplication is constructed, because the platform is chosen during that
    // construction.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::quietOffscreenWarnings();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n");
    // A ratio is printed only when both of its figures ran, for example when a filter selects just
    // one benchmark.
    if (best.count("open") && best.count("bare-query"))
        bench::printRatio(qPrintable(QStringLiteral("the catalogue opens over %1 products").arg(products())), best["open"],
                          "bare product query", best["bare-query"], 2.0);
    if (best.count("filter") && best.count("bare-filtered"))
        bench::printRatio("a typed text filters the catalogue", best["filter"], "bare filtered query",
                          best["bare-filtered"], 2.0);
    benchmark::Shutdown();
    return 0;
}
