// Rounding a million amounts to cents on their decimal digits beside a bare std::round loop on
// the binary value, as numbers and as the text a grid cell or a fixed-width column shows.
#include "base/decimal_round.h"
#include "best_of.h"

#include <QCoreApplication>
#include <QString>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

using namespace tivra;

namespace {

constexpr int kAmounts = 1000000;

// Prices and totals as a statement or a grid holds them: up to three decimals, some sums.
const std::vector<double> &amounts()
{
    // Filled once by the lambda on the first call; main calls amounts() first, so building the
    // vector is never timed.
    static std::vector<double> out = [] {
        std::vector<double> v;
        v.reserve(kAmounts);
        // Every third amount has up to three decimals, e.g. i = 3 gives 0.003; the rest are cents
        // times 1 to 17, e.g. i = 1 gives 0.01 * 2 = 0.02.
        for (int i = 0; i < kAmounts; ++i)
            v.push_back(i % 3 == 0 ? (i % 1000003) / 1000.0 : (i % 99991) / 100.0 * (i % 17 + 1));
        return v;
    }();
    return out;
}

double bareNumbers()
{
    // Summing the rounded values keeps each result used, so the loop cannot be optimised away.
    double sum = 0;
    for (const double x : amounts())
        sum += std::round(x * 100) / 100;
    return sum;
}

double decimalNumbers()
{
    double sum = 0;
    for (const double x : amounts())
        sum += roundHalfAway(x, 2);
    return sum;
}

qsizetype bareText()
{
    qsizetype size = 0;
    // Fixed notation with two decimals always prints the cents, e.g. 12.5 gives "12.50", adding 5
    // to the size.
    for (const double x : amounts())
        size += QString::number(std::round(x * 100) / 100, 'f', 2).size();
    return size;
}

qsizetype decimalText()
{
    qsizetype size = 0;
    for (const double x : amounts())
        size += roundedText(x, 2).size();
    return size;
}

void BM_BareRoundNumbers(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bareNumbers());
}
void BM_DecimalRoundNumbers(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(decimalNumbers());
}
void BM_BareRoundText(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bareText());
}
void BM_DecimalRoundText(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(decimalText());
}

BENCHMARK(BM_BareRoundNumbers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecimalRoundNumbers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareRoundText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecimalRoundText)->Unit(benchmark::kMillisecond);

// The best of five runs, from bench::bestOf; main prints the results as milliseconds.
double best(const std::function<void()> &f) { return bench::bestOf(5, f); }

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Builds the amounts before the benchmarks so neither timing pays for them.
    amounts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    const double bare = best([] { benchmark::DoNotOptimize(bareNumbers()); });
    const double decimal = best([] { benchmark::DoNotOptimize(decimalNumbers()); });
    const double bareTexts = best([] { benchmark::DoNotOptimize(bareText()); });
    const double decimalTexts = best([] { benchmark::DoNotOptimize(decimalText()); });
    // The ratio is the decimal time over the bare time, so above 1 means rounding on decimal
    // digits is slower.
    std::printf("\n%d amounts to cents: decimal digits %8.2f ms, bare std::round %8.2f ms, ratio %.1f\n", kAmounts,
                decimal, bare, decimal / bare);
    std::printf("%d amounts as text:  decimal digits %8.2f ms, std::round + QString::number %8.2f ms, ratio %.2f\n",
                kAmounts, decimalTexts, bareTexts, decimalTexts / bareTexts);
    benchmark::Shutdown();
    return 0;
}
