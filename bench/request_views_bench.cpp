// The request view and the product follow-up over a year of one store's requests (44,000 of
// four items each, on 2,000 products in every item status, and one request of 20,000 items),
// beside their floors, ratios printed at the end:
//  - the request view opened on the large request (built offscreen and painted) beside its own
//    queries run bare (the request, its store, its agenda, its items; every column of every row
//    stepped with sqlite3_step): goal 2x;
//    the same window on a request of four items, for what any opening costs;
//  - the product follow-up opened beside its own queries run bare (the products once per status,
//    the request items of the first product shown): goal 2x;
//  - the resident memory each open window adds, and what is still held after it closed: goal flat.
// Run: build/bench/request_views_bench. The database is made once under the temporary folder.
// TIVRA_BENCH_ITEMS=<n> measures n requests instead of 44,000.
#include "base/application.h"
#include "bench_install.h"
#include "best_of.h"
#include "year_of_requests.h"
#include "data/data_source.h"
#include "requests/t_consulta_por_produto.h"
#include "requests/t_visualiza_sol.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace tivra;

namespace {

int requests()
{
    const int n = qEnvironmentVariableIntValue("TIVRA_BENCH_ITEMS");
    return n > 0 ? n : 44000;
}

constexpr int kLargeRequestItems = 20000;
const QString kLargeRequest = QStringLiteral("L000000001");

std::map<std::string, double> &best = bench::fastest(); // milliseconds
struct Memory
{
    long openKb = 0, closedKb = 0;
};
std::map<std::string, Memory> memory;

QString viewsDatabase()
{
    return bench::cachedDatabase(
        QStringLiteral("request-views-%1").arg(requests()),
        QStringLiteral(
            "INSERT INTO lojas (codigo, fantasia, razao) VALUES ('000001', 'LOJA UM', 'LOJA UM LTDA');"
            "INSERT INTO lista (codigo, descri, datafim) VALUES ('PAUTA001', 'PAUTA UM', '2025-12-31');")
            + bench::yearOfRequestsSql(requests(), QStringLiteral("(i / 2000) % 11"))
            + QStringLiteral(";"
            "INSERT INTO solicit (codigo, ccdfic, ccdlis, total, data, ccdtiv, nitems, status, origem)"
            " VALUES ('%2', '000001', 'PAUTA001', 200000, '2025-12-01', '099999', %1, 1, 1);"
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1 - 1)"
            " INSERT INTO itemsol (ccdsol, itemseq, tvsitem, ccdtiv, ccditiv, ccdprod, codunid, qtdeped, preco, status)"
            " SELECT '%2', printf('%05d', 1 + i), '', '099999', printf('%05d', 1 + i), printf('%07d', 1 + i % 2000),"
            " '001', 1 + i % 7, 10, i % 11 FROM n")
            .arg(kLargeRequestItems)
            .arg(kLargeRequest));
}

bench::Install &install()
{
    static bench::Install i(viewsDatabase());
    return i;
}

using bench::settle;

qint64 bare(const QString &sql, const QVariantList &params)
{
    return bench::stepBound(install().ds.connection().handle(), sql, params);
}

// What the request view reads when it opens, run bare.
qint64 bareRequestView()
{
    qint64 rows = bare(QStringLiteral("SELECT CODIGO, CCDTIV, CCDFIC, CCDLIS, DATA, IFNULL(ORIGEM, 0), IFNULL(STATUS, 0), "
                                      "IFNULL(NITEMS, 0), IFNULL(NITEMSA, 0), IFNULL(TOTAL, 0) FROM solicit WHERE CODIGO = ?"),
                       {kLargeRequest});
    rows += bare(QStringLiteral("SELECT RAZAO, FANTASIA, CNPJ FROM lojas WHERE CODIGO = ?"), {QStringLiteral("000001")});
    rows += bare(QStringLiteral("SELECT DESCRI, DATAFIM FROM lista WHERE CODIGO = ?"), {QStringLiteral("PAUTA001")});
    return rows
           + bare(QStringLiteral("SELECT i.CCDITIV, i.CCDPROD, i.CODUNID, p.DESCR, IFNULL(i.QTDEPED, 0), IFNULL(i.PRECO, 0), "
                                 "IFNULL(i.STATUS, 0), IFNULL(i.TIPOENT, 0) FROM itemsol i LEFT JOIN produto p "
                                 "ON PADR(p.CCDPROD, 7) || PADR(p.CODUNID, 3) = PADR(i.CCDPROD, 7) || PADR(i.CODUNID, 3) "
                                 "AND p.CCDPROD = i.CCDPROD AND p.CODUNID = i.CODUNID WHERE i.CCDSOL = ? "
                                 "ORDER BY i.CCDSOL, i.ITEMSEQ, i.TVSITEM"),
                  {kLargeRequest});
}

// What the product follow-up reads when it opens, run bare: every product once per status, and
// the request items of the first one in description order ("PRODUTO 1", status 0).
qint64 bareProductFollowUp()
{
    const qint64 rows = bare(
        QStringLiteral("SELECT p.DESCR, i.CCDPROD, i.CODUNID, IFNULL(i.STATUS, 0), p.CCDMARCA, m.DESCRI FROM itemsol i "
                       "LEFT JOIN produto p ON PADR(p.CCDPROD, 7) || PADR(p.CODUNID, 3) = PADR(i.CCDPROD, 7) || "
                       "PADR(i.CODUNID, 3) AND p.CCDPROD = i.CCDPROD AND p.CODUNID = i.CODUNID LEFT JOIN marcas m ON "
                       "m.CODIGO = p.CCDMARCA WHERE 1 = 1 GROUP BY i.CCDPROD, i.CODUNID, IFNULL(i.STATUS, 0) "
                       "ORDER BY i.CCDPROD, i.CODUNID, IFNULL(i.STATUS, 0)"),
        {});
    return rows
           + bare(QStringLiteral("SELECT s.DATA, l.FANTASIA, IFNULL(i.QTDEPED, 0), IFNULL(i.PRECO, 0), IFNULL(i.STATUS, 0), "
                                 "i.CCDTIV, i.CCDITIV FROM itemsol i LEFT JOIN solicit s ON s.CODIGO = i.CCDSOL LEFT JOIN "
                                 "lojas l ON l.CODIGO = s.CCDFIC WHERE i.CCDPROD = ? AND i.CODUNID = ? AND "
                                 "IFNULL(i.STATUS, 0) = ? ORDER BY i.CCDPROD, i.CODUNID, i.CCDSOL"),
                  {QStringLiteral("0000001"), QStringLiteral("001"), 0});
}

template <typename W>
std::unique_ptr<W> opened(std::unique_ptr<W> w)
{
    w->resize(1200, 800);
    w->show();
    settle();
    return w;
}

// Times the window's opening and notes the memory it adds, open and after it closed.
template <typename Open>
void timeWindow(benchmark::State &state, const std::string &name, Open open)
{
    for (auto _ : state) {
        const long before = bench::residentKb();
        auto w = bench::timeIteration(state, name, open);
        Memory &m = memory[name];
        m.openKb = std::max(m.openKb, bench::residentKb() - before);
        w.reset();
        settle();
        m.closedKb = std::max(m.closedKb, bench::residentKb() - before);
    }
}

void BareRequestView(benchmark::State &state)
{
    for (auto _ : state)
        bench::timeIteration(state, "bare view", [&] { benchmark::DoNotOptimize(bareRequestView()); });
}

void RequestViewOpen(benchmark::State &state)
{
    timeWindow(state, "view", [] {
        return opened(std::make_unique<TVisualizaSOL>(install().ds.connection(), kLargeRequest));
    });
}

// The same window on a request of four items: what opening any request view costs.
void SmallRequestViewOpen(benchmark::State &state)
{
    timeWindow(state, "small view", [] {
        return opened(std::make_unique<TVisualizaSOL>(install().ds.connection(), QStringLiteral("S000000001")));
    });
}

void BareProductFollowUp(benchmark::State &state)
{
    for (auto _ : state)
        bench::timeIteration(state, "bare products", [&] { benchmark::DoNotOptimize(bareProductFollowUp()); });
}

void ProductFollowUpOpen(benchmark::State &state)
{
    timeWindow(state, "products", [] { return opened(std::make_unique<TConsultaPorProduto>(install().ds.connection())); });
}

} // namespace

BENCHMARK(BareRequestView)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(RequestViewOpen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(SmallRequestViewOpen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BareProductFollowUp)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(ProductFollowUpOpen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::quietOffscreenWarnings();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n");
    const auto print = [](const std::string &name, const std::string &floor, const QString &what) {
        if (!best.count(name) || !best.count(floor))
            return;
        bench::printRatio(qPrintable(what), best[name], "bare queries", best[floor], 2.0);
        std::printf("  resident memory: +%.1f MB with the window open, +%.1f MB after it closed\n",
                    memory[name].openKb / 1024.0, memory[name].closedKb / 1024.0);
    };
    print("view", "bare view", QStringLiteral("the request view opens on %1 items").arg(kLargeRequestItems));
    if (best.count("small view"))
        std::printf("  the same window on a request of four items: %.2f ms\n", best["small view"]);
    print("products", "bare products", QStringLiteral("the product follow-up opens over %1 requests").arg(requests()));
    benchmark::Shutdown();
    return 0;
}
