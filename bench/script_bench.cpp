// Scripts of the program's language doing 1,000,000 rounds of arithmetic, text and array work
// (one of them with SUBSTR, concatenation and IF/ELSE branches too), each beside the same
// algorithm in Python 3 (the interpreter a user would otherwise reach for) run in the same run.
// Both answer the same sum and text, checked before timing. Goal: faster than Python.
#include "xbase/script.h"
#include "best_of.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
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

FUNCTION Mixed(n)
LOCAL a := ARRAY(100), s := 0, t := "", w := "ABCDEFGHIJKLMNOPQRSTUVWXYZ", i, k, c
FOR i := 1 TO 100
   a[i] := 0
NEXT
FOR i := 1 TO n
   k := i % 100 + 1
   c := SUBSTR(w, i % 26 + 1, 1)
   IF c < "N"
      a[k] := a[k] + i % 10
   ELSE
      a[k] := a[k] + 1
   ENDIF
   IF a[k] > 500
      a[k] := a[k] - 500
      s += 1
   ENDIF
   s += a[k] % 7
   IF LEN(t) >= 20
      t := SUBSTR(t, 2)
   ENDIF
   t := t + c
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
def mixed(n):
    a = [0] * 100
    s = 0
    t = ""
    w = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    for i in range(1, n + 1):
        k = i % 100
        c = w[i % 26]
        if c < "N":
            a[k] = a[k] + i % 10
        else:
            a[k] = a[k] + 1
        if a[k] > 500:
            a[k] = a[k] - 500
            s += 1
        s += a[k] % 7
        if len(t) >= 20:
            t = t[1:]
        t = t + c
    return str(s) + " " + t
best = None
for _ in range(RUNS):
    start = time.perf_counter()
    answer = WHICH(ROUNDS)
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

// The rounds: TIVRA_BENCH_ROUNDS changes the million (a profile under callgrind needs fewer).
int rounds()
{
    static const int n = qEnvironmentVariableIsSet("TIVRA_BENCH_ROUNDS") ? qEnvironmentVariableIntValue("TIVRA_BENCH_ROUNDS")
                                                                          : kRounds;
    return n;
}

xbase::Script &script()
{
    static xbase::Script s;
    static const bool compiled = s.compile(QString::fromUtf8(kScript));
    if (!compiled)
        std::fprintf(stderr, "%s\n", qPrintable(s.errorReport()));
    return s;
}

QString runScript(const QString &function)
{
    return script().run(function, {Value(rounds())}).toText();
}

// The interpreter itself, links resolved: a shim that starts another program (pyenv's, a
// wrapper script) would time its own start and whatever it runs, so the first python3 on the
// PATH that is an ELF binary is taken.
QString pythonBinary()
{
    for (const QString &folder : qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts)) {
        const QString real = QFileInfo(folder + QStringLiteral("/python3")).canonicalFilePath();
        QFile file(real);
        if (!real.isEmpty() && file.open(QIODevice::ReadOnly) && file.read(4) == QByteArray("\x7f" "ELF", 4))
            return real;
    }
    return {};
}

// The best of `runs` of `function` inside one Python process (its start is not timed).
Answer runPython(const QString &function, int runs)
{
    QString source = QString::fromUtf8(kPython);
    source.replace(QStringLiteral("RUNS"), QString::number(runs));
    source.replace(QStringLiteral("ROUNDS"), QString::number(rounds()));
    source.replace(QStringLiteral("WHICH"), function);
    QProcess python;
    python.start(pythonBinary(), {QStringLiteral("-c"), source});
    if (!python.waitForFinished(600000) || python.exitCode() != 0)
        return {};
    const QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    if (lines.size() < 2)
        return {};
    return {lines.at(0), lines.at(1).toDouble()};
}

// The machine's load over the last minute, for reading the figures on a shared machine.
QString load()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(u' ', 0, 0);
}

void BM_Script(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(runScript(QStringLiteral("Bench")));
}
BENCHMARK(BM_Script)->Unit(benchmark::kMillisecond);

void BM_Mixed(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(runScript(QStringLiteral("Mixed")));
}
BENCHMARK(BM_Mixed)->Unit(benchmark::kMillisecond);

struct Figure
{
    const char *function; // the script's
    const char *python; // the same in Python
    const char *what;
};

const Figure kFigures[] = {
    {"Bench", "bench", "arithmetic, text and array work"},
    {"Mixed", "mixed", "arithmetic, SUBSTR and concatenation, IF/ELSE, array reads and writes"},
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // TIVRA_BENCH_SCRIPT_ONLY=Mixed runs that script once and nothing else: the run to profile.
    if (qEnvironmentVariableIsSet("TIVRA_BENCH_SCRIPT_ONLY")) {
        std::printf("%s\n", qPrintable(runScript(qEnvironmentVariable("TIVRA_BENCH_SCRIPT_ONLY"))));
        return 0;
    }
    const QString python = pythonBinary();
    if (python.isEmpty()) {
        std::fprintf(stderr, "no python3 interpreter binary on the PATH\n");
        return 1;
    }
    for (const Figure &f : kFigures) {
        const QString mine = runScript(QString::fromLatin1(f.function));
        const Answer check = runPython(QString::fromLatin1(f.python), 1);
        if (mine.isEmpty() || mine != check.text) {
            std::fprintf(stderr, "%s: the script and Python disagree: '%s' / '%s'\n", f.function, qPrintable(mine),
                         qPrintable(check.text));
            return 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\nPython: %s\n", qPrintable(python));
    for (const Figure &f : kFigures) {
        const QString function = QString::fromLatin1(f.function);
        const QString before = load();
        // Best of five on each side: on a shared machine a burst of other work can take a whole run.
        const double scriptMs = bench::bestOf(kRuns, [&] { benchmark::DoNotOptimize(runScript(function)); });
        const Answer other = runPython(QString::fromLatin1(f.python), kRuns);
        std::printf("%d rounds of %s (%s)\n  script %8.2f ms, Python 3 %8.2f ms, ratio %.2f%s (goal: below 1), "
                    "load %s-%s\n",
                    rounds(), f.what, qPrintable(other.text), scriptMs, other.ms, scriptMs / other.ms,
                    scriptMs < other.ms ? "" : "  OVER", qPrintable(before), qPrintable(load()));
    }
    benchmark::Shutdown();
    return 0;
}
