// The statement import at volume, each figure beside its floor, ratios printed at the end:
//  - 10,000, 50,000 and 100,000 lines of the central's real mix (see statement_mix.h) imported
//    into a database with the store and its products, beside a raw sqlite3_prepare_v2/bind/step
//    loop inserting the very rows the import left (read back from its tables) into the same
//    schema with the same indexes, in one transaction: goal 2x. The verdict is the first import
//    of a fresh process, which is what a download runs: each round starts this program twice,
//    once to import and once to run the raw loop (its rows read from a file before it is timed),
//    in turns, on copies of the database made and synced before either starts. Beside it the
//    median of rounds run one after another in this process (warm: its memory and code already
//    touched by the rounds before);
//  - 1,000 lines of the mix on that database and on one that already holds 500,000 request
//    items (and the requests, events, invoices, receivables and movements that go with them),
//    made by the program's own import of 2,500,000 lines of the mix: the first import of a fresh
//    process on it beside the raw loop's, as above; and warm, on each, the import beside the raw
//    loop of the rows it left on that same database, goal 2x; and the program's own share of the
//    cost (ours less the raw loop's) must not grow with the history, goal 1.2x. Printed also up
//    to the commit, whose syncs to disk cost both the same and vary from run to run, and by the
//    thread's processor time, split by the import's own statements stepped bare into SQLite's
//    work beyond the inserts and the program's code around its statements.
// Each warm round runs the import and then its raw loop, so both meet the machine in the same
// state. Every figure is the median of its rounds' ratios (the best time of each side is printed
// too). Run: build/bench/statement_import_bench [--benchmark_filter=...]. The history database is
// made once under the temporary folder; every copy is synced to disk before it is timed.
// TIVRA_BENCH_LINES=<n> times n lines instead of the three sizes.
#include "bench_support.h"
#include "statement_replay.h"
#include "comm/statement_import.h"
#include "statement_mix.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <optional>
#include <utility>

#include <sys/resource.h>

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

// The sizes timed: TIVRA_BENCH_LINES, or 10,000, 50,000 and 100,000 lines.
std::vector<int> sizes()
{
    const int n = qEnvironmentVariableIntValue("TIVRA_BENCH_LINES");
    return n > 0 ? std::vector<int>{n} : std::vector<int>{10000, 50000, 100000};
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

const QString &statementOf(int lines)
{
    static std::map<int, QString> written;
    QString &path = written[lines];
    if (path.isEmpty())
        path = writeStatement(QStringLiteral("000101-%1.TXT").arg(lines), lines, {});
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

// Warm: every round in this process, one after another.
void StatementImportMix(benchmark::State &state)
{
    const int lines = int(state.range(0));
    const QString imported = bench::dataFile(QStringLiteral("import-run.db"));
    const std::string name = std::to_string(lines);
    std::vector<bench::RawTable> rows;
    for (auto _ : state) {
        const double ms = importInto(baseDatabase(), statementOf(lines), imported, state);
        const double raw = bench::rawRound(imported, baseDatabase(), bench::importedTables(), rows);
        state.SetIterationTime(ms / 1000);
        keep("warm import " + name, ms);
        keep("warm raw " + name, raw);
        bench::rounds()["warm import/raw " + name].push_back(ms / raw);
    }
    state.counters["lines"] = lines;
    state.counters["rows"] = double(bench::rowCount(rows));
}

// What a run in a process of its own took, as it printed it; the minor page faults are the
// fresh memory it touched.
struct FreshRun
{
    bench::Timing timing;
    long faults = 0;
    bool ok = false;
};

FreshRun runFresh(const QStringList &arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    FreshRun run;
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return run;
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    if (figures.size() != 4)
        return run;
    run.timing = {figures[0].toDouble(), figures[1].toDouble(), figures[2].toDouble()};
    run.faults = figures[3].toLong();
    run.ok = true;
    return run;
}

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The child's side of a fresh round (`--fresh import <database> <statement>` or `--fresh raw
// <database> <rows file>`): one import or one raw loop on the database as it stands, its figures
// printed as "ms beforeCommit cpuMs faults".
int freshChild(const QStringList &args)
{
    if (args.size() != 5) // the program, --fresh, what, database, file
        return 2;
    const QString &database = args.at(3);
    bench::Timing took;
    long faults = 0;
    if (args.at(2) == QLatin1StringView("import")) {
        db::Connection c;
        c.open(database);
        TStatementImport importer(c, bench::dataDir());
        const long before = minorFaults();
        const bench::RunClock clock(c.handle());
        if (!importer.importText(args.at(4), QStringLiteral("000101"), kToday, QStringLiteral("10:00:00"))) {
            std::fprintf(stderr, "%s\n", qPrintable(importer.error));
            return 1;
        }
        took = clock.stop();
        faults = minorFaults() - before;
    } else {
        const std::vector<bench::RawTable> rows = bench::readRows(args.at(4));
        if (rows.empty())
            return 1;
        const long before = minorFaults();
        took = bench::rawInsertTimed(database, rows);
        faults = minorFaults() - before;
    }
    std::printf("%.4f %.4f %.4f %ld\n", took.ms, took.beforeCommit, took.cpuMs, faults);
    return 0;
}

// The first import of a fresh process beside the raw loop's first run in a fresh process: each
// round copies the database twice (synced), then starts the import and the raw loop each in a
// process of its own, in turns (the import first in one round, the raw loop first in the next).
// The raw loop's rows are those an import of the same file into the same database left.
void FirstImport(benchmark::State &state, const std::string &name, const QString &base, const QString &statement)
{
    const QString importDb = bench::dataFile(QStringLiteral("fresh-import.db"));
    const QString rawDb = bench::dataFile(QStringLiteral("fresh-raw.db"));
    const QString rowsFile = bench::dataFile(QStringLiteral("fresh-rows.bin"));
    bench::copyDatabase(base, importDb);
    if (!runFresh({QStringLiteral("--fresh"), QStringLiteral("import"), importDb, statement}).ok) {
        state.SkipWithError("the import in a process of its own failed");
        return;
    }
    const std::vector<bench::RawTable> rows = bench::addedRows(importDb, base, bench::importedTables());
    bench::writeRows(rowsFile, rows);
    int round = 0;
    for (auto _ : state) {
        bench::copyDatabase(base, importDb);
        bench::copyDatabase(base, rawDb);
        const QStringList importArgs{QStringLiteral("--fresh"), QStringLiteral("import"), importDb, statement};
        const QStringList rawArgs{QStringLiteral("--fresh"), QStringLiteral("raw"), rawDb, rowsFile};
        FreshRun import, raw;
        if (round++ % 2 == 0) {
            import = runFresh(importArgs);
            raw = runFresh(rawArgs);
        } else {
            raw = runFresh(rawArgs);
            import = runFresh(importArgs);
        }
        if (!import.ok || !raw.ok) {
            state.SkipWithError("a run in a process of its own failed");
            break;
        }
        state.SetIterationTime(import.timing.ms / 1000);
        keep("first import " + name, import.timing.ms);
        keep("first raw " + name, raw.timing.ms);
        bench::rounds()["first import/raw " + name].push_back(import.timing.ms / raw.timing.ms);
        bench::rounds()["first processor import/raw " + name].push_back(import.timing.cpuMs / raw.timing.cpuMs);
        bench::rounds()["first faults import " + name].push_back(double(import.faults));
        bench::rounds()["first faults raw " + name].push_back(double(raw.faults));
    }
    state.counters["rows"] = double(bench::rowCount(rows));
    bench::removeDatabase(importDb);
    bench::removeDatabase(rawDb);
    QFile::remove(rowsFile);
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

// A fresh figure's verdict, the warm median under `warm` beside it, and the page faults of each
// side's fresh run.
void printFirst(const std::string &name, const QString &what, const std::string &warm)
{
    const std::string key = "first import/raw " + name;
    if (bench::rounds()[key].empty())
        return;
    bench::printRounds(qPrintable(what + QStringLiteral(", first import of a fresh process")), key, 2.0);
    std::printf("%-58s %.2f / %.2f ms best of each; minor page faults %.0f / %.0f (medians)\n", "",
                best["first import " + name], best["first raw " + name],
                bench::median(bench::rounds()["first faults import " + name]),
                bench::median(bench::rounds()["first faults raw " + name]));
    bench::printRounds("  the same by the processor time of each", "first processor import/raw " + name, 0);
    bench::printRounds(qPrintable(QStringLiteral("  the same warm, rounds in one process")), warm, 2.0);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--fresh") == 0)
        return freshChild(app.arguments());
    for (const int lines : sizes()) {
        const std::string name = std::to_string(lines);
        const int n = rounds(lines <= 50000 ? 15 : 9);
        benchmark::RegisterBenchmark(("FirstImport/" + name).c_str(),
                                     [lines, name](benchmark::State &state) {
                                         FirstImport(state, name, baseDatabase(), statementOf(lines));
                                     })
            ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(n);
        benchmark::RegisterBenchmark("StatementImportMix", StatementImportMix)
            ->Arg(lines)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(n);
    }
    benchmark::RegisterBenchmark("FirstImportOnHistory",
                                 [](benchmark::State &state) {
                                     FirstImport(state, "history", historyDatabase(), fewLines());
                                 })
        ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(rounds(9));
    benchmark::RegisterBenchmark("FewLines", FewLines)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(rounds(25));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n");
    for (const int lines : sizes()) {
        const std::string name = std::to_string(lines);
        printFirst(name, QStringLiteral("statement import, %1 lines beside the raw loop").arg(lines),
                   "warm import/raw " + name);
        if (best.count("warm import " + name))
            bench::printRatio(qPrintable(QStringLiteral("  warm, best of each")), best["warm import " + name],
                              "raw bind/step loop", best["warm raw " + name], 2.0);
    }
    printFirst("history", QStringLiteral("1,000 lines on 500,000 items of history"), "few import/raw on the history");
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
    // The copies the figures were timed on: those of the history take 500 MB each.
    for (const char *copy : {"import-run.db", "raw-run.db", "few-empty.db", "few-history.db", "few-replayed.db"})
        bench::removeDatabase(bench::dataFile(QString::fromLatin1(copy)));
    benchmark::Shutdown();
    return 0;
}
