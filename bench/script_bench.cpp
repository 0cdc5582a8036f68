// A script of the program's language doing 1,000,000 rounds of arithmetic, text and array work,
// beside the same algorithm in Python 3 (the interpreter a user would otherwise reach for), run
// in the same run. Both answer the same sum and text, checked before timing. Goal: faster than
// Python.
#include "xbase/script.h"
#include "best_of.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace tivra;

namespace {

constexpr int kRounds = 1000000;
constexpr int kRuns = 5;

const char *const kScript = R"(
FUNCTION Bench(n)
LOCAL a := ARRAY(100), s := 0, t := "", i, k
FOR i := 1 TO 100
   a[i] := 0
NEXT
FOR i := 1 TO n
   k := i % 100 + 1
   a[k] := a[k] + i * 2 - 1
   s += a[k] % 7
   t := RIGHT(t + CHR(65 + i % 26), 20)
NEXT
RETURN ALLTRIM(STR(s, 20)) + " " + t
)";

const char *const kPython = R"(
import time
def bench(n):
    a = [0] * 100
    s = 0
    t = ""
    for i in range(1, n + 1):
        k = i % 100
        a[k] = a[k] + i * 2 - 1
        s += a[k] % 7
        t = (t + chr(65 + i % 26))[-20:]
    return str(s) + " " + t
best = None
for _ in range(RUNS):
    start = time.perf_counter()
    answer = bench(ROUNDS)
    took = (time.perf_counter() - start) * 1000
    best = took if best is None else min(best, took)
print(answer)
print(best)
)";

struct Answer
{
    QString text;
    double ms = 0;
};

xbase::Script &script()
{
    static xbase::Script s;
    static const bool compiled = s.compile(QString::fromUtf8(kScript));
    if (!compiled)
        std::fprintf(stderr, "%s\n", qPrintable(s.errorReport()));
    return s;
}

QString runScript()
{
    return script().run(QStringLiteral("Bench"), {Value(kRounds)}).toText();
}

// The best of `runs` inside one Python process (its start is not timed).
Answer runPython(int runs)
{
    QString source = QString::fromUtf8(kPython);
    source.replace(QStringLiteral("RUNS"), QString::number(runs));
    source.replace(QStringLiteral("ROUNDS"), QString::number(kRounds));
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), source});
    if (!python.waitForFinished(600000) || python.exitCode() != 0)
        return {};
    const QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    if (lines.size() < 2)
        return {};
    return {lines.at(0), lines.at(1).toDouble()};
}

void BM_Script(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(runScript());
}
BENCHMARK(BM_Script)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString mine = runScript();
    const Answer check = runPython(1);
    if (mine.isEmpty() || mine != check.text) {
        std::fprintf(stderr, "the script and Python disagree: '%s' / '%s'\n", qPrintable(mine), qPrintable(check.text));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    // Best of five on each side: on a shared machine a burst of other work can take a whole run.
    const double scriptMs = bench::bestOf(kRuns, [] { benchmark::DoNotOptimize(runScript()); });
    const Answer python = runPython(kRuns);
    std::printf("\n%d rounds of arithmetic, text and array work (%s)\n  script %8.2f ms, Python 3 %8.2f ms, "
                "ratio %.2f%s (goal: below 1)\n",
                kRounds, qPrintable(mine), scriptMs, python.ms, scriptMs / python.ms,
                scriptMs < python.ms ? "" : "  OVER");
    benchmark::Shutdown();
    return 0;
}
