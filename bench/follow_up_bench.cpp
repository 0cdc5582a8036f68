// The request follow-up over a year of one store's requests (44,000 by default), beside its
// floor, ratio printed at the end:
//  - the window opened (built offscreen and painted, as the menu opens it) beside its own
//    queries run bare (the brands, the store's requests counted and their first page, the first
//    request's items; every column of every row stepped with sqlite3_step): goal 2x;
//  - the resident memory the open window adds, and what is still held after it closed: goal flat.
// Run: build/bench/follow_up_bench. The database is made once under the temporary folder.
// TIVRA_BENCH_ITEMS=<n> measures n requests instead.
#include "base/application.h"
#include "bench_install.h"
#include "best_of.h"
#include "year_of_requests.h"
#include "data/data_source.h"
#include "data/db/paged_rows.h"
#include "requests/follow_up.h"
#include "requests/t_consulta_sol1.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace tivra;

namespace {

int requests()
{
    const int n = qEnvironmentVariableIntValue("TIVRA_BENCH_ITEMS");
    return n > 0 ? n : 44000;
}

std::map<std::string, double> &best = bench::fastest(); // milliseconds
long openKb = 0, closedKb = 0;

// One store's requests over a year, four items each, on 2,000 products of 300 brands.
QString followUpDatabase()
{
    return bench::cachedDatabase(
        QStringLiteral("follow-up-%1").arg(requests()),
        QStringLiteral("INSERT INTO lojas (codigo, fantasia) VALUES ('000001', 'LOJA UM');")
            + bench::yearOfRequestsSql(requests(), QStringLiteral("2")));
}

bench::Install &install()
{
    static bench::Install i(followUpDatabase());
    return i;
}

using bench::settle;

qint64 bare(const QString &sql, const QVariantList &params)
{
    return bench::stepBound(install().ds.connection().handle(), sql, params);
}

// What the window reads when it opens, run bare: the brands of the requested products, the
// store's requests counted and their first page, and the items of the newest one.
qint64 bareQueries()
{
    FollowUpFilter f;
    f.store = QStringLiteral("000001");
    qint64 rows = bare(QStringLiteral("SELECT m.DESCRI, m.CODIGO FROM marcas m WHERE m.CODIGO IN (SELECT p.CCDMARCA "
                                      "FROM itemsol i JOIN produto p ON PADR(p.CCDPROD, 7) || PADR(p.CODUNID, 3) = "
                                      "PADR(i.CCDPROD, 7) || PADR(i.CODUNID, 3) AND p.CCDPROD = i.CCDPROD AND "
                                      "p.CODUNID = i.CODUNID) ORDER BY m.DESCRI, m.CODIGO"),
                       {});
    const FollowUpQuery list = requestListQuery(install().ds.connection(), f);
    rows += bare(QStringLiteral("SELECT COUNT(*) FROM (") + list.sql + QStringLiteral(") paged"), list.params);
    rows += bare(list.sql + QStringLiteral(" LIMIT %1").arg(db::PagedRows::kPageRows), list.params);
    const FollowUpQuery items = itemListQuery(install().ds.connection(), QStringLiteral("S%1").arg(requests(), 9, 10, QLatin1Char('0')), f);
    return rows + bare(items.sql, items.params);
}

std::unique_ptr<TConsultaSol1> openFollowUp()
{
    auto w = std::make_unique<TConsultaSol1>(install().ds.connection());
    w->resize(1200, 800);
    w->show();
    settle();
    return w;
}

void BareQueries(benchmark::State &state)
{
    for (auto _ : state)
        bench::timeIteration(state, "bare", [&] { benchmark::DoNotOptimize(bareQueries()); });
}

void FollowUpOpen(benchmark::State &state)
{
    for (auto _ : state) {
        const long before = bench::residentKb();
        auto w = bench::timeIteration(state, "open", [&] { return openFollowUp(); });
        openKb = std::max(openKb, bench::residentKb() - before);
        w.reset();
        settle();
        closedKb = std::max(closedKb, bench::residentKb() - before);
    }
}

} // namespace

BENCHMARK(BareQueries)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(FollowUpOpen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::quietOffscreenWarnings();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n");
    if (best.count("open") && best.count("bare"))
        bench::printRatio(qPrintable(QStringLiteral("the follow-up opens over %1 requests").arg(requests())), best["open"],
                          "bare queries", best["bare"], 2.0);
    std::printf("resident memory: +%.1f MB with the window open, +%.1f MB after it closed\n", openKb / 1024.0,
                closedKb / 1024.0);
    benchmark::Shutdown();
    return 0;
}
