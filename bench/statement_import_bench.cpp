// The statement import at volume, each figure beside its floor, ratios printed at the end:
//  - 100,000 lines of the central's real mix (see statement_mix.h) imported into a database
//    with the store and its products, beside a raw sqlite3_prepare_v2/bind/step loop inserting
//    the very rows the import left (read back from its tables) into the same schema with the
//    same indexes, in one transaction: goal 2x;
//  - 1,000 lines of the mix on that database and on one that already holds 500,000 request
//    items (and the requests, events, invoices, receivables and movements that go with them):
//    the cost per line must not grow with the history, goal 1.5x.
// Run: build/bench/statement_import_bench [--benchmark_filter=...]. The history database is made
// once with SQL under build/bench/data. TIVRA_BENCH_LINES changes the 100,000.
#include "bench_support.h"
#include "comm/statement_import.h"
#include "statement_mix.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>

#include <benchmark/benchmark.h>

#include <map>

using namespace tivra;

namespace {

const QDate kToday(2026, 3, 10);
constexpr int kProducts = 5000;
constexpr int kFewLines = 1000;

int bigLines()
{
    const int n = qEnvironmentVariableIntValue("TIVRA_BENCH_LINES");
    return n > 0 ? n : 100000;
}

// The store and its catalogue, no history.
QString baseDatabase()
{
    return bench::cachedDatabase(
        QStringLiteral("statement-base"),
        QStringLiteral("INSERT INTO lojas (CODIGO, FANTASIA) VALUES ('000101', 'LOJA 1');"
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                       " INSERT INTO Produto (CCDPROD, CODUNID, DESCR, CCDMARCA, QTDE)"
                       " SELECT printf('%07d', i), printf('%03d', i % 3 + 1), 'PRODUTO ' || i, printf('%04d', i % 300), 12"
                       " FROM n")
            .arg(kProducts));
}

// The same with a long history: 500,000 request items in 125,000 requests, an event for each
// item, and the invoices, receivables and movements of a busy store. Codes below the ones the
// mix uses, as older records have.
QString historyDatabase()
{
    static const QString path = bench::cachedDatabase(
        QStringLiteral("statement-history-500k"),
        QStringLiteral(
            "INSERT INTO lojas (CODIGO, FANTASIA) VALUES ('000101', 'LOJA 1');"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
            " INSERT INTO Produto (CCDPROD, CODUNID, DESCR, CCDMARCA, QTDE)"
            " SELECT printf('%07d', i), printf('%03d', i % 3 + 1), 'PRODUTO ' || i, printf('%04d', i % 300), 12 FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 124999)"
            " INSERT INTO solicit (CODIGO, CCDFIC, CCDLIS, TOTAL, DATA, ORIGEM, CCDTIV, DTIMPORT, HORIMPOR, NITEMS, NITEMSA, STATUS)"
            " SELECT printf('H%09d', i), '000101', printf('%010d', i / 500), 100, date('2020-01-01', '+' || (i / 100) || ' days'),"
            " 1, printf('%06d', 100000 + i), date('2020-01-01', '+' || (i / 100) || ' days'), '10:00:00', 4, 4, 2 FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 499999)"
            " INSERT INTO itemsol (CCDSOL, ITEMSEQ, TVSITEM, CCDPROD, CODUNID, QTDEPED, PRECO, PRAZO, STATUS, CCDTIV, CCDITIV, CODLPROM)"
            " SELECT printf('H%09d', i / 4), printf('%03d', i % 4 + 1), printf('%04d', i % 4 + 1), printf('%07d', i % %1 + 1),"
            " printf('%03d', i % 3 + 1), 2, 10.5, 28, 8, printf('%06d', 100000 + i / 4), printf('%03d', i % 4 + 1),"
            " printf('%010d', i % 20000) FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 499999)"
            " INSERT INTO itemAna (CODIGO, CCDANA, CCDSOL, CCDISOL, CCDFIC, CCDPROD, CODUNID, TIPO_REG, QTDE)"
            " SELECT printf('%07d', 100000 + i), printf('%07d', 100000 + i), printf('%06d', 100000 + i / 4),"
            " printf('%03d', i % 4 + 1), '000101', printf('%07d', i % %1 + 1), printf('%03d', i % 3 + 1), 'AV', 2 FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 49999)"
            " INSERT INTO nfsaida (CODIGO, DATA, CCDFIC, CCDCFOP, DOCUM, DTEMI, VLRPROD, VLRTOTAL)"
            " SELECT printf('%06d', 100000 + i), date('2020-01-01', '+' || (i / 30) || ' days'), '000101', '5102',"
            " printf('NF %06d', 100000 + i), date('2020-01-01', '+' || (i / 30) || ' days'), 100, 100 FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 199999)"
            " INSERT INTO itemnfs (ccdNf, ItemSEq, CCDCFOP, ccdProd, codUnid, Qtde, Preco, Situa)"
            " SELECT printf('%06d', 100000 + i / 4), printf('%03d', i % 4 + 1), '5102', printf('%07d', i % %1 + 1),"
            " printf('%03d', i % 3 + 1), 2, 10.5, '00' FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 49999)"
            " INSERT INTO finARec (CCODIG, DDTDOC, NVALOR, CDOCUM, CDESCR, CCDFIC, CSITAP, CSITPG, CODMOV, CCDDTB)"
            " SELECT printf('%07d', 100000 + i), date('2020-01-01', '+' || (i / 30) || ' days'), 100,"
            " printf('NF %06d', 100000 + i), 'DUPLICATA', '000101', 'N', 'N', printf('%07d', 100000 + i), '00000001' FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 49999)"
            " INSERT INTO bolsa (CCODIG, CDCONTA, CDMVTO, DDTMOV, NVALOR, NACRES, NDECRE, CCDFIC)"
            " SELECT printf('%07d', 100000 + i), '0000001', printf('%07d', 100000 + i),"
            " date('2020-01-01', '+' || (i / 30) || ' days'), 10, 0, 0, '000101' FROM n")
            .arg(kProducts));
    return path;
}

QString writeStatement(const QString &name, int lines, const bench::StatementCodes &start)
{
    const QString path = bench::dataFile(name);
    bench::StatementMix mix("000101", kToday, kProducts);
    mix.codes = start;
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    for (int done = 0; done < lines; done += 1000)
        out.write(mix.lines(std::min(1000, lines - done)));
    return path;
}

const QString &bigStatement()
{
    static const QString path = writeStatement(QStringLiteral("000101-big.TXT"), bigLines(), {});
    return path;
}

const QString &fewLines()
{
    static const QString path = writeStatement(QStringLiteral("000101-few.TXT"), kFewLines, {});
    return path;
}

std::map<std::string, double> best; // milliseconds, the fastest iteration of each benchmark

void keep(const std::string &name, double ms)
{
    auto it = best.find(name);
    if (it == best.end() || ms < it->second)
        best[name] = ms;
}

// Imports `statement` into a copy of `database`; the copy is left at `target`.
double importInto(const QString &database, const QString &statement, const QString &target, benchmark::State &state)
{
    bench::copyDatabase(database, target);
    db::Connection c;
    c.open(target);
    TStatementImport importer(c, bench::dataDir());
    QElapsedTimer t;
    t.start();
    if (!importer.importText(statement, QStringLiteral("000101"), kToday, QStringLiteral("10:00:00")))
        state.SkipWithError(importer.error.toUtf8().constData());
    return t.nsecsElapsed() / 1e6;
}

void StatementImportMix(benchmark::State &state)
{
    for (auto _ : state) {
        const double ms = importInto(baseDatabase(), bigStatement(), bench::dataFile(QStringLiteral("import-run.db")), state);
        state.SetIterationTime(ms / 1000);
        keep("import", ms);
    }
    state.counters["lines"] = bigLines();
}

void RawInsertSameRows(benchmark::State &state)
{
    const QString imported = bench::dataFile(QStringLiteral("import-run.db"));
    if (!QFile::exists(imported))
        importInto(baseDatabase(), bigStatement(), imported, state);
    const std::vector<bench::RawTable> rows = bench::addedRows(imported, baseDatabase(), bench::importedTables());
    for (auto _ : state) {
        const double ms = bench::rawInsertInto(baseDatabase(), rows);
        state.SetIterationTime(ms / 1000);
        keep("raw", ms);
    }
    state.counters["rows"] = double(bench::rowCount(rows));
}

void FewLinesOnEmpty(benchmark::State &state)
{
    for (auto _ : state) {
        const double ms = importInto(baseDatabase(), fewLines(), bench::dataFile(QStringLiteral("few-empty.db")), state);
        state.SetIterationTime(ms / 1000);
        keep("few-empty", ms);
    }
}

void FewLinesOnHistory(benchmark::State &state)
{
    for (auto _ : state) {
        const double ms = importInto(historyDatabase(), fewLines(), bench::dataFile(QStringLiteral("few-history.db")), state);
        state.SetIterationTime(ms / 1000);
        keep("few-history", ms);
    }
}

// SQLite's own growth: the rows of the 1,000 lines inserted raw, without and with the history.
void FewRowsRaw(benchmark::State &state)
{
    const QString imported = bench::dataFile(QStringLiteral("few-empty.db"));
    if (!QFile::exists(imported))
        importInto(baseDatabase(), fewLines(), imported, state);
    const std::vector<bench::RawTable> rows = bench::addedRows(imported, baseDatabase(), bench::importedTables());
    const bool history = state.range(0) != 0;
    for (auto _ : state) {
        const double ms = bench::rawInsertInto(history ? historyDatabase() : baseDatabase(), rows);
        state.SetIterationTime(ms / 1000);
        keep(history ? "few-raw-history" : "few-raw-empty", ms);
    }
}

} // namespace

BENCHMARK(StatementImportMix)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(RawInsertSameRows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(FewLinesOnEmpty)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(FewLinesOnHistory)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(FewRowsRaw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n");
    if (best.count("import") && best.count("raw"))
        bench::printRatio(qPrintable(QStringLiteral("statement import, %1 lines of the mix").arg(bigLines())), best["import"],
                          "raw bind/step loop", best["raw"], 2.0);
    if (best.count("few-empty") && best.count("few-history"))
        bench::printRatio("1,000 lines on 500,000 items of history", best["few-history"], "on no history",
                          best["few-empty"], 1.5);
    if (best.count("few-raw-empty") && best.count("few-raw-history")) {
        std::printf("  the same rows by the raw loop: %.2f ms on the history, %.2f ms on none (SQLite's own growth %.2fx)\n",
                    best["few-raw-history"], best["few-raw-empty"], best["few-raw-history"] / best["few-raw-empty"]);
        if (best.count("few-empty") && best.count("few-history"))
            bench::printGrowth("1,000 lines", best["few-history"], best["few-empty"], best["few-raw-history"],
                               best["few-raw-empty"], 1.5);
    }
    benchmark::Shutdown();
    return 0;
}
