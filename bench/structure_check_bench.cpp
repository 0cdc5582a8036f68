// The start-up structure check when nothing changed must not read rows: its time at 500,000
// rows stays within 1.5 times its time at 10,000. The integrity check beside it reads every
// page, for comparison.
#include "data/catalogue/local_catalogue.h"
#include "data/db/database.h"
#include "data/structure/chk_stru.h"
#include "data/structure/database_backup.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace tivra;

namespace {

// One checked database per row count, filled once and kept for the whole run.
db::Connection &database(int rows)
{
    static QTemporaryDir dir;
    static std::map<int, std::unique_ptr<db::Connection>> open;
    auto &slot = open[rows];
    if (!slot) {
        slot = std::make_unique<db::Connection>();
        slot->open(dir.filePath(QStringLiteral("tivra-%1.db").arg(rows)));
        TChkStru chk;
        declareLocalTables(chk);
        chk.CHKSTT(*slot);
        // Spread over the two largest tables, as a busy store's database is.
        slot->execScript(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
            " INSERT INTO itemsol (CCDSOL, ITEMSEQ, CCDPROD, CODUNID, QTDEPED, STATUS)"
            " SELECT printf('%010d', i / 20), printf('%03d', i % 20), printf('%07d', i % 5000), 'UN', i % 90, i % 6"
            " FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2)"
            " INSERT INTO Produto (CCDPROD, CODUNID, DESCR, CCDMARCA)"
            " SELECT printf('%07d', i), 'UN', 'Produto ' || i, printf('%04d', i % 300) FROM n;")
                               .arg(rows * 4 / 5)
                               .arg(rows / 5));
    }
    return *slot;
}

void StructureCheckUnchanged(benchmark::State &state)
{
    db::Connection &db = database(int(state.range(0)));
    for (auto _ : state) {
        TChkStru chk;
        declareLocalTables(chk);
        chk.stopRequested = [] { return false; };
        benchmark::DoNotOptimize(chk.CHKSTT(db));
    }
}
BENCHMARK(StructureCheckUnchanged)->Arg(10000)->Arg(500000)->Unit(benchmark::kMillisecond);

void IntegrityCheck(benchmark::State &state)
{
    db::Connection &db = database(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(backup::checkIntegrity(db).ok);
}
BENCHMARK(IntegrityCheck)->Arg(10000)->Arg(500000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
