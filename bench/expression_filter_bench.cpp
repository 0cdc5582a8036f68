// A five-term table filter over a million rows: the expression evaluator (compiled once,
// evaluated per row) beside the same condition written in C++ over the same rows.
#include "xbase/expression.h"
#include "best_of.h"

#include <QCoreApplication>
#include <QDate>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

using namespace tivra;

namespace {

constexpr int kRows = 1000000;

// The C++ filter treats NOME = 'Ma' as a prefix test. main checks that both filters count the same
// rows before anything is timed.
const QString kFilter = QStringLiteral(
    "QTDE > 10 .AND. PRECO * QTDE < 500 .AND. NOME = 'Ma' .AND. DATA >= STOD('20260101') .AND. ATIVO");

struct Row
{
    QString nome;
    double qtde;
    double preco;
    QDate data;
    bool ativo;
};

const std::vector<Row> &rows()
{
    // The rows are built once by an immediately called lambda. main calls rows() first, so
    // building them is not timed.
    static const std::vector<Row> out = [] {
        static const QString names[] = {QStringLiteral("Maria"), QStringLiteral("Marcos"), QStringLiteral("Ana"),
                                        QStringLiteral("Jose"), QStringLiteral("Mateus")};
        std::vector<Row> v;
        v.reserve(kRows);
        for (int i = 0; i < kRows; ++i)
            v.push_back(Row{names[i % 5], double(i % 40), (i % 997) / 10.0, QDate(2025, 6, 1).addDays(i % 400),
                            i % 7 != 0});
        return v;
    }();
    return out;
}

// The rows as a filter sees them: fields by slot, the current row moved by the loop.
class RowsContext : public xbase::ExpressionContext
{
public:
    int fieldSlot(const QString &alias, const QString &name) const override
    {
        static const QStringList names = {QStringLiteral("NOME"), QStringLiteral("QTDE"), QStringLiteral("PRECO"),
                                          QStringLiteral("DATA"), QStringLiteral("ATIVO")};
        // A name's slot is its position in the list. An unknown name, or any alias, gives -1.
        return alias.isEmpty() ? int(names.indexOf(name)) : -1;
    }
    // Any slot outside 0..3 returns ATIVO. The row pointer must be set before a value is read.
    Value field(int slot) const override
    {
        switch (slot) {
        case 0:
            return Value(row->nome);
        case 1:
            return Value(row->qtde);
        case 2:
            return Value(row->preco);
        case 3:
            return Value(row->data);
        default:
            return Value(row->ativo);
        }
    }
    const Row *row = nullptr;
};

int evaluated()
{
    RowsContext context;
    // The expression is compiled once, outside the loop. Only test() runs per row.
    const xbase::Expression filter = xbase::Expression::compile(kFilter, context);
    int count = 0;
    for (const Row &r : rows()) {
        // The context is moved to the current row before each test.
        context.row = &r;
        count += filter.test(context) ? 1 : 0;
    }
    return count;
}

int compiled()
{
    // This is the same date that STOD('20260101') names in the filter.
    const QDate from(2026, 1, 1);
    int count = 0;
    for (const Row &r : rows())
        count += (r.qtde > 10 && r.preco * r.qtde < 500 && r.nome.startsWith(QStringLiteral("Ma")) &&
                  r.data >= from && r.ativo)
                     ? 1
                     : 0;
    return count;
}

void BM_Evaluator(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(evaluated());
}
void BM_CompiledCpp(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(compiled());
}
BENCHMARK(BM_Evaluator)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompiledCpp)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    rows();
    if (evaluated() != compiled()) {
        std::fprintf(stderr, "the evaluator and the C++ filter disagree\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    // Each figure is the best of five runs.
    const double expression = bench::bestOf(5, [] { benchmark::DoNotOptimize(evaluated()); });
    const double cpp = bench::bestOf(5, [] { benchmark::DoNotOptimize(compiled()); });
    std::printf("\n%d rows, filter %s\n  evaluator %8.2f ms, compiled C++ %8.2f ms, ratio %.1f\n", kRows,
                qPrintable(kFilter), expression, cpp, expression / cpp);
    benchmark::Shutdown();
    return 0;
}
