// Scripts of the program's language beside the same algorithm in Python 3 (the interpreter a user
// would otherwise reach for) run in the same run: 1,000,000 rounds of arithmetic, text and array
// work, a recursive Fibonacci, 200,000 calls of a small function of three parameters, and a mixed
// loop of text, arrays, a state machine and calls. Each is timed run alone (the script compiled
// once, Python's start not timed) and as a whole process (start, compile, run; Python's too).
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

#include <algorithm>
#include <cstdio>
#include <utility>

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

FUNCTION Recursion(n)
RETURN ALLTRIM(STR(Fib(n), 20))

FUNCTION Fib(n)
IF n < 2
   RETURN n
ENDIF
RETURN Fib(n - 1) + Fib(n - 2)

FUNCTION Calls(n)
LOCAL s := 0, i
FOR i := 1 TO n
   s := Add3(s, i, 3)
NEXT
RETURN ALLTRIM(STR(s, 20))

FUNCTION Add3(a, b, c)
RETURN (a + b * c) % 1000003

FUNCTION Text(n)
LOCAL w := "", count := 0, i, c
FOR i := 1 TO n
   c := CHR(97 + i % 26)
   w := w + c
   IF LEN(w) > 30
      w := SUBSTR(w, 11)
   ENDIF
   IF UPPER(c) $ "AEIOU"
      count++
   ENDIF
   IF RIGHT(w, 3) == "xyz"
      count += 2
   ENDIF
NEXT
RETURN ALLTRIM(STR(count, 20)) + " " + w

FUNCTION Arrays(n)
LOCAL a := {}, b := ARRAY(50), s := 0, i, k
FOR i := 1 TO 50
   b[i] := i
NEXT
FOR i := 1 TO n
   k := i % 50 + 1
   b[k] := b[k] + b[51 - k] % 13
   IF LEN(a) < 100
      AADD(a, b[k])
   ELSE
      a[i % 100 + 1] := b[k]
   ENDIF
   s += a[i % LEN(a) + 1] % 11
NEXT
RETURN ALLTRIM(STR(s, 20)) + " " + ALLTRIM(STR(b[1], 20))

FUNCTION Machine(n)
LOCAL state := 0, a := ARRAY(16), t := "", s := 0, i, c, k
FOR i := 1 TO 16
   a[i] := 0
NEXT
FOR i := 1 TO n
   c := i % 7
   k := i % 16 + 1
   DO CASE
   CASE state == 0
      t := t + CHR(65 + c)
      IF c < 3
         state := 1
      ENDIF
   CASE state == 1
      a[k] := Bump(a[k], c, i)
      state := IIF(c >= 2, 2, 0)
   OTHERWISE
      s := Score(s, a[k], c)
      state := 0
   ENDCASE
   IF LEN(t) > 20
      t := SUBSTR(t, 6)
   ENDIF
NEXT
RETURN ALLTRIM(STR(s, 20)) + " " + t

FUNCTION Bump(x, c, i)
RETURN (x + c * 3 + i % 5) % 1000

FUNCTION Score(s, x, c)
RETURN (s + x * c + 1) % 99991
)";

// The same algorithms in Python.
const char *const kPython = R"(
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
def fib(n):
    if n < 2:
        return n
    return fib(n - 1) + fib(n - 2)
def recursion(n):
    return str(fib(n))
def add3(a, b, c):
    return (a + b * c) % 1000003
def calls(n):
    s = 0
    for i in range(1, n + 1):
        s = add3(s, i, 3)
    return str(s)
def text(n):
    w = ""
    count = 0
    for i in range(1, n + 1):
        c = chr(97 + i % 26)
        w = w + c
        if len(w) > 30:
            w = w[10:]
        if c.upper() in "AEIOU":
            count += 1
        if w[-3:] == "xyz":
            count += 2
    return str(count) + " " + w
def arrays(n):
    a = []
    b = list(range(1, 51))
    s = 0
    for i in range(1, n + 1):
        k = i % 50
        b[k] = b[k] + b[49 - k] % 13
        if len(a) < 100:
            a.append(b[k])
        else:
            a[i % 100] = b[k]
        s += a[i % len(a)] % 11
    return str(s) + " " + str(b[0])
def bump(x, c, i):
    return (x + c * 3 + i % 5) % 1000
def score(s, x, c):
    return (s + x * c + 1) % 99991
def machine(n):
    state = 0
    a = [0] * 16
    t = ""
    s = 0
    for i in range(1, n + 1):
        c = i % 7
        k = i % 16
        if state == 0:
            t = t + chr(65 + c)
            if c < 3:
                state = 1
        elif state == 1:
            a[k] = bump(a[k], c, i)
            state = 2 if c >= 2 else 0
        else:
            s = score(s, a[k], c)
            state = 0
        if len(t) > 20:
            t = t[5:]
    return str(s) + " " + t
)";

// Run alone: the best of RUNS runs of one function inside one Python process.
const char *const kPythonTimed = R"(
import time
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

struct Figure
{
    const char *function; // the script's
    const char *python; // the same in Python
    int count; // its argument
    const char *what;
};

// Fibonacci of 24 calls the function 75,025 times.
const Figure kFigures[] = {
    {"Bench", "bench", kRounds, "rounds of arithmetic, text and array work"},
    {"Mixed", "mixed", kRounds, "rounds of arithmetic, SUBSTR and concatenation, IF/ELSE, array reads and writes"},
    {"Recursion", "recursion", 24, "recursive Fibonacci of"},
    {"Calls", "calls", 200000, "calls of a function of three parameters"},
    {"Text", "text", kRounds, "rounds of text: CHR, concatenation, LEN, SUBSTR, UPPER, $, RIGHT, =="},
    {"Arrays", "arrays", kRounds, "rounds of arrays: element reads and writes, AADD, LEN"},
    {"Machine", "machine", kRounds, "rounds of a state machine (DO CASE) with text, an array and calls"},
};

const Figure *figure(const QString &function)
{
    for (const Figure &f : kFigures)
        if (function.compare(QLatin1String(f.function), Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// A figure's argument: TIVRA_BENCH_ROUNDS changes the loops' (a profile under callgrind needs
// fewer), TIVRA_BENCH_FIB the Fibonacci's.
int countOf(const Figure &f)
{
    const char *const which = f.count == kRounds ? "TIVRA_BENCH_ROUNDS" : qstrcmp(f.function, "Recursion") == 0
                                                                            ? "TIVRA_BENCH_FIB"
                                                                            : nullptr;
    if (which && qEnvironmentVariableIsSet(which))
        return qEnvironmentVariableIntValue(which);
    return f.count;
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
    const Figure *f = figure(function);
    return script().run(function, {Value(f ? countOf(*f) : kRounds)}).toText();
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

// The best of `runs` of a figure inside one Python process (its start is not timed).
Answer runPython(const Figure &f, int runs)
{
    QString source = QString::fromUtf8(kPython) + QString::fromUtf8(kPythonTimed);
    source.replace(QStringLiteral("RUNS"), QString::number(runs));
    source.replace(QStringLiteral("ROUNDS"), QString::number(countOf(f)));
    source.replace(QStringLiteral("WHICH"), QLatin1String(f.python));
    QProcess python;
    python.start(pythonBinary(), {QStringLiteral("-c"), source});
    if (!python.waitForFinished(600000) || python.exitCode() != 0)
        return {};
    const QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    if (lines.size() < 2)
        return {};
    return {lines.at(0), lines.at(1).toDouble()};
}

// A whole process, from its start to its end, in milliseconds; 0 when it failed or its answer
// is not `expected`.
double wholeProcess(const QString &program, const QStringList &arguments, const QString &expected,
                    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    QElapsedTimer t;
    t.start();
    process.start(program, arguments);
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        return 0;
    const double ms = t.nsecsElapsed() / 1e6;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed() == expected ? ms : 0;
}

// The best of `runs` whole processes on each side, in turns: this program started again to
// compile the script and run the figure once, and Python started to define and run the same.
std::pair<double, double> wholeProcesses(const Figure &f, const QString &python, const QString &expected, int runs)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TIVRA_BENCH_SCRIPT_ONLY"), QLatin1String(f.function));
    QString source = QString::fromUtf8(kPython) + QStringLiteral("print(WHICH(ROUNDS))\n");
    source.replace(QStringLiteral("ROUNDS"), QString::number(countOf(f)));
    source.replace(QStringLiteral("WHICH"), QLatin1String(f.python));
    double mine = 1e18, other = 1e18;
    for (int i = 0; i < runs; ++i) {
        const double a = wholeProcess(QCoreApplication::applicationFilePath(), {}, expected, env);
        const double b = wholeProcess(python, {QStringLiteral("-c"), source}, expected);
        if (a <= 0 || b <= 0)
            return {0, 0};
        mine = std::min(mine, a);
        other = std::min(other, b);
    }
    return {mine, other};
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

void BM_Recursion(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(runScript(QStringLiteral("Recursion")));
}
BENCHMARK(BM_Recursion)->Unit(benchmark::kMillisecond);

void BM_Calls(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(runScript(QStringLiteral("Calls")));
}
BENCHMARK(BM_Calls)->Unit(benchmark::kMillisecond);

void BM_Machine(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(runScript(QStringLiteral("Machine")));
}
BENCHMARK(BM_Machine)->Unit(benchmark::kMillisecond);

// TIVRA_BENCH_FIGURES=Recursion,Calls times only those figures.
bool chosen(const Figure &f)
{
    if (!qEnvironmentVariableIsSet("TIVRA_BENCH_FIGURES"))
        return true;
    return qEnvironmentVariable("TIVRA_BENCH_FIGURES").split(u',').contains(QLatin1String(f.function), Qt::CaseInsensitive);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // TIVRA_BENCH_SCRIPT_ONLY=Mixed compiles the script, runs that function once and prints its
    // answer: the run to profile, and the whole process timed beside Python's.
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
        if (!chosen(f))
            continue;
        const QString mine = runScript(QString::fromLatin1(f.function));
        const Answer check = runPython(f, 1);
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
        if (!chosen(f))
            continue;
        const QString function = QString::fromLatin1(f.function);
        const QString before = load();
        // Best of five on each side: on a shared machine a burst of other work can take a whole run.
        const double scriptMs = bench::bestOf(kRuns, [&] { benchmark::DoNotOptimize(runScript(function)); });
        const Answer other = runPython(f, kRuns);
        const auto [mineWhole, otherWhole] = wholeProcesses(f, python, other.text, kRuns);
        std::printf("%s: %d %s (%s)\n"
                    "  run alone      script %8.2f ms, Python 3 %8.2f ms, ratio %.2f%s\n"
                    "  whole process  script %8.2f ms, Python 3 %8.2f ms, ratio %.2f%s   (goal: below 1), load %s-%s\n",
                    f.function, countOf(f), f.what, qPrintable(other.text), scriptMs, other.ms, scriptMs / other.ms,
                    scriptMs < other.ms ? "" : "  OVER", mineWhole, otherWhole,
                    otherWhole > 0 ? mineWhole / otherWhole : 0.0,
                    otherWhole > 0 && mineWhole < otherWhole ? "" : "  OVER", qPrintable(before), qPrintable(load()));
    }
    benchmark::Shutdown();
    return 0;
}
