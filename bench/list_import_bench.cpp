// The product list import at volume, each figure beside its floor, ratios printed at the end:
//  - lists of 10,000, 100,000 and 500,000 products imported into an empty database, beside a
//    raw sqlite3_prepare_v2/bind/step loop inserting the rows the import left (read back from
//    the table) into the same schema with the same indexes, in one transaction: goal 2x at every
//    size; the growth of the peak resident memory during each import is shown, and should not
//    grow with the list (the file is read a line at a time);
//  - 1,000 new products imported into an empty database and into one holding 500,000 products:
//    the program's own share of the cost (ours less the raw loop's) must not grow with the
//    table, goal 1.2x. The large table is made by the program's own import of a 500,000 list.
// Run: build/bench/list_import_bench [--benchmark_filter=...]. Lists and the 500,000-product
// database are made once under the temporary folder; every copy is synced to disk before it is timed.
// Each round runs the import and then its raw loop, so both meet the machine in the same state;
// the verdict is the median of the rounds' ratios (the best time of each side is printed too).
#include "bench_support.h"
#include "comm/import_product_list.h"

#include <QCoreApplication>
#include <QFile>

#include <benchmark/benchmark.h>

#include <map>

using namespace tivra;

namespace {

constexpr int kLargeTable = 500000;
constexpr int kFewLines = 1000;

QByteArray productLine(int i)
{
    const QByteArray key = QByteArray::number(i) + '-' + QByteArray::number(i % 24 + 1);
    const QByteArray sku = "789" + QByteArray::number(i).rightJustified(10, '0');
    const QByteArray descr = "PRODUTO " + QByteArray::number(i) + " EMBALAGEM ECON\xd4MICA"; // cp1252, as the central writes
    return "01" + key.leftJustified(10, ' ') + sku.leftJustified(14, ' ') + descr.leftJustified(80, ' ')
           + QByteArray::number(i % 48 + 1, 'f', 3).rightJustified(15, ' ') + QByteArray(20, ' ')
           + QByteArray::number(i % 300).rightJustified(4, '0') + QByteArray::number(i % 10, 'f', 2).rightJustified(5, ' ')
           + QByteArray::number((i % 5000) / 100.0, 'f', 3).rightJustified(19, ' ') + "\r\n";
}

// A list of the products first .. first + count - 1, written once.
QString listFile(int first, int count)
{
    const QString path = bench::dataFile(QStringLiteral("L%1-%2.LST").arg(first).arg(count));
    if (!QFile::exists(path)) {
        QFile out(path + QStringLiteral(".new"));
        out.open(QIODevice::WriteOnly);
        for (int i = first; i < first + count; ++i)
            out.write(productLine(i));
        out.close();
        QFile::rename(out.fileName(), path);
    }
    return path;
}

// 500,000 products as the program's own import of a full list leaves them (made once).
QString largeTable()
{
    static const QString path = bench::importedDatabase(QStringLiteral("products-imported-%1").arg(kLargeTable),
                                                        bench::emptyDatabase(), [](db::Connection &c, QString &error) {
                                                            ImportError failed;
                                                            const bool ok = importProductList(c, listFile(1, kLargeTable), failed);
                                                            error = failed.text();
                                                            return ok;
                                                        });
    return path;
}

const QString &fewLines()
{
    static const QString path = listFile(kLargeTable + 100001, kFewLines);
    return path;
}

const QStringList kListTables = {QStringLiteral("Produto"), QStringLiteral("Marcas")};

using bench::best;
using bench::keep;

std::map<int, long> peakGrowthKb; // list size -> largest growth of the peak RSS in an import

// Imports `list` into a copy of `database` left at `target`; the time of the import alone.
double importInto(const QString &database, const QString &list, const QString &target, benchmark::State &state,
                  long *peakGrowth = nullptr)
{
    bench::copyDatabase(database, target);
    db::Connection c;
    c.open(target);
    const long before = bench::residentKb();
    bench::resetPeakRss();
    ImportError error;
    QElapsedTimer t;
    t.start();
    if (!importProductList(c, list, error))
        state.SkipWithError(error.text().toStdString().c_str());
    const double ms = t.nsecsElapsed() / 1e6;
    if (peakGrowth)
        *peakGrowth = std::max(*peakGrowth, bench::peakRssKb() - before);
    return ms;
}

// Each round imports the list and right after it runs the raw loop on the rows it left.
void ListImport(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QString list = listFile(1, n), imported = bench::dataFile(QStringLiteral("list-%1.db").arg(n));
    const std::string name = std::to_string(n);
    long &growth = peakGrowthKb[n];
    std::vector<bench::RawTable> rows;
    for (auto _ : state) {
        const double ms = importInto(bench::emptyDatabase(), list, imported, state, &growth);
        const double raw = bench::rawRound(imported, bench::emptyDatabase(), kListTables, rows);
        state.SetIterationTime(ms / 1000);
        keep("list-" + name, ms);
        keep("raw-" + name, raw);
        bench::rounds()["list-" + name].push_back(ms / raw);
    }
    state.counters["rows"] = n;
    state.counters["peak_rss_growth_kb"] = double(growth);
}

// 1,000 new products into an empty table and into the large one, each followed by the raw loop
// inserting the same rows into the same database: the growth of the program's own share.
void FewLines(benchmark::State &state)
{
    const QString onEmpty = bench::dataFile(QStringLiteral("few-list-empty.db"));
    std::vector<bench::RawTable> rows;
    for (auto _ : state) {
        const double empty = importInto(bench::emptyDatabase(), fewLines(), onEmpty, state);
        const double rawEmpty = bench::rawRound(onEmpty, bench::emptyDatabase(), kListTables, rows);
        const double large = importInto(largeTable(), fewLines(), bench::dataFile(QStringLiteral("few-list-large.db")), state);
        const double rawLarge = bench::rawInsertInto(largeTable(), rows);
        state.SetIterationTime(large / 1000);
        keep("few-empty", empty);
        keep("few-large", large);
        keep("few-raw-empty", rawEmpty);
        keep("few-raw-large", rawLarge);
        bench::rounds()["few own growth"].push_back((large - rawLarge) / (empty - rawEmpty));
    }
}

} // namespace

// A smaller list is short enough for the machine's noise to show: more rounds of it.
BENCHMARK(ListImport)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);
BENCHMARK(ListImport)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(ListImport)->Arg(500000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(FewLines)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n");
    for (const int n : {10000, 100000, 500000}) {
        const std::string list = "list-" + std::to_string(n), raw = "raw-" + std::to_string(n);
        if (best.count(list) && best.count(raw)) {
            const QString what = QStringLiteral("product list, %1 products (peak RSS +%2 MB), best")
                                     .arg(n)
                                     .arg(peakGrowthKb[n] / 1024.0, 0, 'f', 1);
            bench::printRatio(qPrintable(what), best[list], "raw bind/step loop", best[raw], 2.0);
            bench::printRounds(qPrintable(QStringLiteral("product list, %1 products beside the raw loop").arg(n)), list, 2.0);
        }
    }
    if (best.count("few-empty") && best.count("few-large")) {
        std::printf("1,000 products: %.2f ms into a table of 500,000, %.2f ms into an empty one (best of each)\n",
                    best["few-large"], best["few-empty"]);
        std::printf("  the same rows by the raw loop: %.2f ms into 500,000, %.2f ms into none (SQLite's own growth %.2fx)\n",
                    best["few-raw-large"], best["few-raw-empty"], best["few-raw-large"] / best["few-raw-empty"]);
        bench::printGrowth("1,000 products, best of each", best["few-large"], best["few-empty"], best["few-raw-large"],
                           best["few-raw-empty"], 1.2);
        bench::printRounds("1,000 products, the program's own share, growth", "few own growth", 1.2);
    }
    benchmark::Shutdown();
    return 0;
}
