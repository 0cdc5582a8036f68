// Opening a large query into a record set (the record-set fetch: every row read into the
// result), and walking a large table in index order, each beside a bare sqlite3_step loop over
// the same rows that reads every column. Goals: 3x and 2x, printed at the end.
// Run: build/bench/data_access_bench [--benchmark_filter=...].
#include "bench_support.h"
#include "best_of.h"
#include "data/data_source.h"
#include "data/query_records.h"
#include "data/db/database.h"
#include "data/table_data_set.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>

using namespace tivra;

namespace {

constexpr int kRows = 100000;

struct Fixture
{
    QTemporaryDir dir;
    TBQSADSDataSource ds;

    Fixture()
    {
        ds.Connect(dir.filePath(QStringLiteral("bench.db")));
        db::Connection &c = ds.connection();
        c.execScript(QStringLiteral(
            "CREATE TABLE produto(sr_recno INTEGER PRIMARY KEY, codigo CHAR(10) COLLATE RTRIM NOT NULL DEFAULT '',"
            " descri CHAR(40) COLLATE RTRIM NOT NULL DEFAULT '', preco NUMERIC(12,2) NOT NULL DEFAULT 0,"
            " qtd NUMERIC(6,0) NOT NULL DEFAULT 0, dtcad DATE, ativo LOGICAL NOT NULL DEFAULT 0);"
            "CREATE INDEX produto_001 ON produto(codigo, sr_recno);"));
        db::Transaction tx(c);
        db::Statement ins(c, QStringLiteral("INSERT INTO produto(codigo, descri, preco, qtd, dtcad, ativo)"
                                            " VALUES (?, ?, ?, ?, ?, ?)"));
        for (int i = 0; i < kRows; ++i) {
            // Codes in an order other than insertion, so the index walk is not the table order.
            const int code = (i * 7919) % kRows;
            ins.bindAll({QString::number(code).rightJustified(8, u'0'), QStringLiteral("PRODUTO %1 DE TESTE").arg(i),
                         (i % 1000) / 10.0, i % 50, QDate(2024, 1, 1).addDays(i % 365), i % 2 == 0});
            ins.exec();
            ins.reset();
        }
        tx.commit();
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// What any reader must do at least: step every row and look at every column.
qint64 bareLoop(const char *sql)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(fixture().ds.connection().handle(), sql, -1, &st, nullptr);
    return bench::stepEveryColumn(st);
}

int recordSetOpen()
{
    TBQSADSRecords r(&fixture().ds);
    r.SetQuery(QStringLiteral("SELECT * FROM produto"));
    r.Open();
    return r.RecCount();
}

int cursorWalk()
{
    TDbfDataSet c(&fixture().ds, QStringLiteral("produto"));
    CursorOrder order;
    order.name = QStringLiteral("001");
    order.keySql = QStringLiteral("codigo");
    order.keyType = u'C';
    order.keyWidth = 10;
    c.AddOrder(order);
    c.Open();
    c.OrdSetFocus(QStringLiteral("001"));
    // Every field read, as a report or an export walks a table.
    const int fields = c.FieldCount();
    int rows = 0;
    for (c.GoTop(); !c.Eof(); c.Skip()) {
        for (int f = 1; f <= fields; ++f)
            benchmark::DoNotOptimize(c.FieldGet(f));
        ++rows;
    }
    return rows;
}

void BM_BareQuery(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bareLoop("SELECT * FROM produto"));
}
void BM_RecordSetOpen(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(recordSetOpen());
}
void BM_BareIndexOrder(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bareLoop("SELECT * FROM produto ORDER BY codigo, sr_recno"));
}
void BM_CursorWalk(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(cursorWalk());
}

BENCHMARK(BM_BareQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordSetOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareIndexOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CursorWalk)->Unit(benchmark::kMillisecond);

double best(const std::function<void()> &f) { return bench::bestOf(3, f); }

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    fixture();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const double bare = best([] { bareLoop("SELECT * FROM produto"); });
    const double set = best([] { recordSetOpen(); });
    const double bareOrder = best([] { bareLoop("SELECT * FROM produto ORDER BY codigo, sr_recno"); });
    const double walk = best([] { cursorWalk(); });
    std::printf("\n%d rows\n", kRows);
    bench::printRatio("record set open", set, "bare step", bare, 3.0);
    bench::printRatio("cursor walked in index order, every field read", walk, "bare step", bareOrder, 2.0);
    benchmark::Shutdown();
    return 0;
}
