// The statement import at volume, each figure beside its floor, ratios printed at the end:
//  - 100,000 lines of the central's real mix (see statement_mix.h) imported into a database
//    with the store and its products, beside a raw sqlite3_prepare_v2/bind/step loop inserting
//    the very rows the import left (read back from its tables) into the same schema with the
//    same indexes, in one transaction: goal 2x;
//  - 1,000 lines of the mix on that database and on one that already holds 500,000 request
//    items (and the requests, events, invoices, receivables and movements that go with them),
//    made by the program's own import of 2,500,000 lines of the mix: on each, the import beside
//    the raw loop of the rows it left on that same database, goal 2x; and the program's own share
//    of the cost (ours less the raw loop's) must not grow with the history, goal 1.2x. Printed also
//    up to the commit, whose syncs to disk cost both the same and vary from run to run, and by
//    the thread's processor time, split by the import's own statements stepped bare into
//    SQLite's work beyond the inserts and the program's code around its statements.
// Each round runs the import and then its raw loop, so both meet the machine in the same state;
// the verdict is the median of the rounds' ratios (the best time of each side is printed too).
// Run: build/bench/statement_import_bench [--benchmark_filter=...]. The history database is made
// once under the temporary folder; every copy is synced to disk before it is timed. TIVRA_BENCH_LINES changes the 100,000.
#include "bench_support.h"
#include "statement_replay.h"
#include "comm/statement_import.h"
#include "statement_mix.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <utility>

using namespace tivra;

namespace {

const QDate kToday(2026, 3, 10);
constexpr int kProducts = 5000;
constexpr int kFewLines = 1000;

// TIVRA_BENCH_ROUNDS=<n> runs n rounds of each figure (one, under a profiler).
int rounds(int usual)
{
    const int n = qEnvironmentVariableIntValue("TIVRA_BENCH_ROUNDS");
    return n > 0 ? n : usual;
}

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

// The same with a long history, made by the program's own import of the mix: 2,500,000 lines,
// 125,000 requests of 500,000 items with their events, invoices, receivables and movements.
// Codes below the ones the timed statements use, as older records have.
QString historyDatabase()
{
    static const QString path = bench::importedDatabase(
        QStringLiteral("statement-history-imported-500k"), baseDatabase(), [](db::Connection &c, QString &error) {
            bench::StatementCodes older;
            older.request = 100001;
            older.event = 1;
            older.invoice = 100001;
            older.receivable = 2000001;
            older.bill = 1000000001LL;
            older.movement = 5000001;
            const QString statement = writeStatement(QStringLiteral("000101-history.TXT"), 2500000, older);
            TStatementImport importer(c, bench::dataDir());
            const bool ok = importer.importText(statement, QStringLiteral("000101"), kToday.addDays(-60),
                                                QStringLiteral("09:00:00"));
            error = importer.error;
            QFile::remove(statement);
            return ok;
        });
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

using bench::best;
using bench::keep;

// Imports `statement` into a copy of `database`; the copy is left at `target`. All the run's
// figures in `timing`; every statement it stepped in `log`.
double importInto(const QString &database, const QString &statement, const QString &target, benchmark::State &state,
                  bench::Timing *timing = nullptr, bench::StatementLog *log = nullptr)
{
    bench::copyDatabase(database, target);
    db::Connection c;
    c.open(target);
    TStatementImport importer(c, bench::dataDir());
    std::optional<bench::StatementRecorder> recorder;
    if (log)
        recorder.emplace(c.handle(), *log);
    const bench::RunClock clock(c.handle());
    if (!importer.importText(statement, QStringLiteral("000101"), kToday, QStringLiteral("10:00:00")))
        state.SkipWithError(importer.error.toUtf8().constData());
    const bench::Timing took = clock.stop();
    if (timing)
        *timing = took;
    return took.ms;
}

void StatementImportMix(benchmark::State &state)
{
    const QString imported = bench::dataFile(QStringLiteral("import-run.db"));
    std::vector<bench::RawTable> rows;
    for (auto _ : state) {
        const double ms = importInto(baseDatabase(), bigStatement(), imported, state);
        const double raw = bench::rawRound(imported, baseDatabase(), bench::importedTables(), rows);
        state.SetIterationTime(ms / 1000);
        keep("import", ms);
        keep("raw", raw);
        bench::rounds()["import/raw"].push_back(ms / raw);
    }
    state.counters["lines"] = bigLines();
    state.counters["rows"] = double(bench::rowCount(rows));
}

// TIVRA_BENCH_PLANS=1: every text the import stepped on the history, how many times, and how
// SQLite finds its rows (each look-up should be served by an index, none SCAN a table).
void printPlans(const QString &database, const bench::StatementLog &log)
{
    if (qEnvironmentVariableIntValue("TIVRA_BENCH_PLANS") <= 0)
        return;
    std::vector<int> calls(log.sqls.size(), 0);
    for (const bench::StatementCall &call : log.calls)
        ++calls[size_t(call.sql)];
    db::Connection c;
    c.open(database);
    for (size_t i = 0; i < log.sqls.size(); ++i) {
        std::printf("%6d x %s\n", calls[i], log.sqls[i].c_str());
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(c.handle(), ("EXPLAIN QUERY PLAN " + log.sqls[i]).c_str(), -1, &st, nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW)
            std::printf("         %s\n", reinterpret_cast<const char *>(sqlite3_column_text(st, 3)));
        sqlite3_finalize(st);
    }
}

// One database's part of a round: the import of the 1,000 lines, the raw loop inserting the rows
// it left, and the import's own statements stepped bare.
struct Side
{
    Side(QString database, const QString &name) : base(std::move(database)), copy(bench::dataFile(name)) {}

    QString base, copy;
    std::vector<bench::RawTable> rows; // the database's own: on the history a third of the request
                                       // codes first drawn are taken, so the import leaves others
    bench::StatementLog log;
    bench::Timing import, raw, bare;
    bool replayChecked = false;

    // Records the import's statements on the first call, and checks that stepped bare they leave
    // as many rows as the import.
    void run(benchmark::State &state)
    {
        if (log.calls.empty()) {
            importInto(base, fewLines(), copy, state, nullptr, &log);
            printPlans(copy, log);
            if (log.unread > 0)
                state.SkipWithError("a statement's bound values could not be read back");
        }
        importInto(base, fewLines(), copy, state, &import);
        bench::rawRound(copy, base, bench::importedTables(), rows, &raw);
        const QString replayed = bench::dataFile(QStringLiteral("few-replayed.db"));
        bench::replayInto(base, log, replayed, &bare);
        if (!std::exchange(replayChecked, true)
            && bench::rowCount(bench::addedRows(replayed, base, bench::importedTables())) != bench::rowCount(rows))
            state.SkipWithError("the import's statements stepped bare left other rows than the import");
    }
};

void keepSide(const std::string &name, const Side &side)
{
    keep("few-" + name, side.import.ms);
    keep("few-raw-" + name, side.raw.ms);
}

// The growth from `none` to `history` of what `share` takes from a side.
template <typename Share>
void keepGrowth(const std::string &name, const Side &none, const Side &history, Share share)
{
    bench::rounds()[name].push_back(share(history) / share(none));
    bench::rounds()[name + " on none"].push_back(share(none));
    bench::rounds()[name + " on the history"].push_back(share(history));
}

// 1,000 lines on no history and on the history, each followed by the raw loop inserting the rows
// that import left into the same database: the growth of the program's own share (ours less the
// raw loop's). The import's statements stepped bare split that share in two: SQLite's work for
// the statements beyond the inserts (look-ups, updates), and the program's own code around them.
void FewLines(benchmark::State &state)
{
    Side none(baseDatabase(), QStringLiteral("few-empty.db"));
    Side history(historyDatabase(), QStringLiteral("few-history.db"));
    for (auto _ : state) {
        none.run(state);
        history.run(state);
        state.SetIterationTime(history.import.ms / 1000);
        keepSide("empty", none);
        keepSide("history", history);
        bench::rounds()["few import/raw on none"].push_back(none.import.ms / none.raw.ms);
        bench::rounds()["few import/raw on the history"].push_back(history.import.ms / history.raw.ms);
        keepGrowth("few own growth", none, history, [](const Side &s) { return s.import.ms - s.raw.ms; });
        keepGrowth("few own growth before commit", none, history,
                   [](const Side &s) { return s.import.beforeCommit - s.raw.beforeCommit; });
        keepGrowth("few own processor", none, history, [](const Side &s) { return s.import.cpuMs - s.raw.cpuMs; });
        keepGrowth("few statements processor", none, history, [](const Side &s) { return s.bare.cpuMs - s.raw.cpuMs; });
        keepGrowth("few code processor", none, history, [](const Side &s) { return s.import.cpuMs - s.bare.cpuMs; });
    }
}

// A growth's median beside the medians of what grew, in milliseconds.
void printGrowthRounds(const char *what, const std::string &name, double limit)
{
    bench::printRounds(what, name, limit);
    std::printf("%-58s %.2f ms on none, %.2f ms on the history (medians)\n", "",
                bench::median(bench::rounds()[name + " on none"]), bench::median(bench::rounds()[name + " on the history"]));
}

} // namespace

BENCHMARK(StatementImportMix)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(rounds(bigLines() <= 50000 ? 15 : 9));
BENCHMARK(FewLines)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(rounds(25));

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n");
    if (best.count("import") && best.count("raw"))
        bench::printRatio(qPrintable(QStringLiteral("statement import, %1 lines of the mix, best").arg(bigLines())),
                          best["import"], "raw bind/step loop", best["raw"], 2.0);
    bench::printRounds(qPrintable(QStringLiteral("statement import, %1 lines beside the raw loop").arg(bigLines())),
                       "import/raw", 2.0);
    if (best.count("few-empty") && best.count("few-history")) {
        std::printf("1,000 lines: %.2f ms on 500,000 items of history, %.2f ms on none (best of each)\n",
                    best["few-history"], best["few-empty"]);
        std::printf("  the same rows by the raw loop: %.2f ms on the history, %.2f ms on none (SQLite's own growth %.2fx)\n",
                    best["few-raw-history"], best["few-raw-empty"], best["few-raw-history"] / best["few-raw-empty"]);
        bench::printGrowth("1,000 lines, best of each", best["few-history"], best["few-empty"], best["few-raw-history"],
                           best["few-raw-empty"], 1.2);
        bench::printRounds("1,000 lines on none beside the raw loop on none", "few import/raw on none", 2.0);
        bench::printRounds("1,000 lines on the history beside the raw loop on it", "few import/raw on the history", 2.0);
        printGrowthRounds("1,000 lines, the program's own share, growth", "few own growth", 1.2);
        printGrowthRounds("the same up to the commit", "few own growth before commit", 1.2);
        printGrowthRounds("the same by the thread's processor time", "few own processor", 1.2);
        printGrowthRounds("  of it, its statements beyond the inserts, stepped bare", "few statements processor", 0);
        printGrowthRounds("  and the program's code around its statements", "few code processor", 0);
    }
    benchmark::Shutdown();
    return 0;
}
