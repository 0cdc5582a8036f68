// The start-up's database work must not grow with the file, ratios printed at the end:
//  - the start (open the database, the splash's integrity and structure checks; the splash's
//    own timers set to zero) on a database of 500,000 products beside the same start on an
//    empty one, after a clean end: goal 1.2x;
//  - for comparison, the same start after an unclean end, when the integrity check reads the
//    whole file, and the structure check alone at 10,000 and 500,000 rows.
// Run: build/bench/structure_check_bench [--benchmark_filter=...]. The databases are made once
// under the temporary folder.
#include "base/ini_file.h"
#include "bench_support.h"
#include "ui/splash_window.h"
#include "data/structure/start_check.h"

#include <QApplication>
#include <QFile>

#include <benchmark/benchmark.h>

#include <map>

using namespace tivra;

namespace {

constexpr int kLarge = 500000;

using bench::best;
using bench::keep;

// A start as the program makes it, without the splash's waits: open, check, close the splash.
// The splash's end is the run's clean end.
double start(const QString &database)
{
    IniFile ini(bench::dataFile(QStringLiteral("tivra.ini")));
    QElapsedTimer t;
    t.start();
    db::Connection c;
    c.open(database);
    {
        TSlashTVS splash(c, ini);
        splash.firstTickMs = splash.closeTickMs = splash.closeWaitMs = 0;
        splash.stopRequested = [] { return false; };
        splash.exec();
    }
    return t.nsecsElapsed() / 1e6;
}

QString database(int products) { return products ? bench::productsDatabase(products) : bench::emptyDatabase(); }

void StartAfterCleanEnd(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QString path = database(n);
    start(path); // settles anything the cached file asks for at its first start
    for (auto _ : state) {
        const double ms = start(path);
        state.SetIterationTime(ms / 1000);
        keep("clean-" + std::to_string(n), ms);
    }
}
BENCHMARK(StartAfterCleanEnd)->Arg(0)->Arg(kLarge)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void StartAfterUncleanEnd(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QString path = database(n);
    for (auto _ : state) {
        backup::requestStartCheck(path); // what a killed run leaves: the next start checks
        const double ms = start(path);
        state.SetIterationTime(ms / 1000);
        keep("unclean-" + std::to_string(n), ms);
    }
}
BENCHMARK(StartAfterUncleanEnd)->Arg(0)->Arg(kLarge)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void StructureCheckUnchanged(benchmark::State &state)
{
    db::Connection c;
    c.open(database(int(state.range(0))));
    for (auto _ : state) {
        TChkStru chk;
        declareLocalTables(chk);
        chk.stopRequested = [] { return false; };
        benchmark::DoNotOptimize(chk.CHKSTT(c));
    }
}
BENCHMARK(StructureCheckUnchanged)->Arg(0)->Arg(kLarge)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::quietOffscreenWarnings();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n");
    const std::string large = std::to_string(kLarge);
    if (best.count("clean-0") && best.count("clean-" + large))
        bench::printRatio("start on 500,000 products, after a clean end", best["clean-" + large], "on an empty database",
                          best["clean-0"], 1.2);
    if (best.count("unclean-0") && best.count("unclean-" + large))
        std::printf("after an unclean end (whole file checked): %.2f ms on 500,000 products, %.2f ms empty\n",
                    best["unclean-" + large], best["unclean-0"]);
    benchmark::Shutdown();
    return 0;
}
