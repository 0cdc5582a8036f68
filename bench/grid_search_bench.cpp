// Opening a data grid over a 200,000-row catalogue and a typed prefix search in it, each beside
// a bare indexed SQLite look-up of the same row; the grid's open time beside its open time over
// a tenth of the rows.
#include "best_of.h"
#include "data/ads_data_source.h"
#include "data/db/database.h"
#include "data/dbf_data_set.h"
#include "ui/grid/data_set_adapter.h"
#include "ui/grid/t_db_browse.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <memory>

using namespace tivra;

namespace {

struct Catalogue
{
    QTemporaryDir dir;
    TBQSADSDataSource ds;

    explicit Catalogue(int rows)
    {
        ds.Connect(dir.filePath(QStringLiteral("bench.db")));
        db::Connection &c = ds.connection();
        c.execScript(QStringLiteral(
            "CREATE TABLE produto(sr_recno INTEGER PRIMARY KEY, codigo CHAR(8) COLLATE RTRIM NOT NULL DEFAULT '',"
            " descri CHAR(40) COLLATE RTRIM NOT NULL DEFAULT '', preco NUMERIC(12,2) NOT NULL DEFAULT 0);"
            "CREATE INDEX produto_descri ON produto(descri, sr_recno);"));
        db::Transaction tx(c);
        db::Statement ins(c, QStringLiteral("INSERT INTO produto(codigo, descri, preco) VALUES (?, ?, ?)"));
        for (int i = 0; i < rows; ++i) {
            const int n = int((qint64(i) * 7919) % rows); // descriptions out of insertion order
            ins.bindAll({QString::number(i).rightJustified(8, u'0'),
                         QStringLiteral("PRODUTO %1").arg(n, 6, 10, QLatin1Char('0')), (i % 1000) / 10.0});
            ins.exec();
            ins.reset();
        }
        tx.commit();
    }
};

// A grid over the catalogue in description order, as a window opens it.
struct OpenGrid
{
    std::unique_ptr<TDbfDataSet> cursor;
    std::unique_ptr<DataSetAdapter> adapter;
    std::unique_ptr<TDBBrowse> grid;

    explicit OpenGrid(Catalogue &catalogue)
    {
        cursor = std::make_unique<TDbfDataSet>(&catalogue.ds, QStringLiteral("produto"));
        CursorOrder order;
        order.name = QStringLiteral("DESCRI");
        order.keySql = QStringLiteral("descri");
        order.keyType = u'C';
        order.keyWidth = 40;
        cursor->AddOrder(order);
        cursor->Open();
        cursor->OrdSetFocus(QStringLiteral("DESCRI"));
        cursor->GoTop();
        adapter = std::make_unique<DataSetAdapter>(*cursor);
        adapter->setKeyField(2);
        grid = std::make_unique<TDBBrowse>();
        grid->resize(800, 600);
        grid->SetDataSet(adapter.get());
        grid->show();
        QCoreApplication::processEvents();
        grid->setCurrentIndex(grid->model()->index(0, 2));
    }
};

Catalogue &large()
{
    static Catalogue c(200000);
    return c;
}

Catalogue &small()
{
    static Catalogue c(20000);
    return c;
}

qint64 bareLookup(Catalogue &c, const char *prefix)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(c.ds.connection().handle(),
                       "SELECT sr_recno, descri FROM produto WHERE descri >= ? ORDER BY descri, sr_recno LIMIT 1",
                       -1, &st, nullptr);
    sqlite3_bind_text(st, 1, prefix, -1, SQLITE_STATIC);
    qint64 recno = 0;
    if (sqlite3_step(st) == SQLITE_ROW)
        recno = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return recno;
}

// The prefix search a user types into the description column, on a grid already open.
qint64 typedSearch(OpenGrid &g, const QString &prefix)
{
    g.grid->clearSearch();
    g.grid->Seek(prefix);
    return g.cursor->RecNo();
}

const char *const kMiddle = "PRODUTO 100000";
const char *const kEnd = "PRODUTO 199990";

void BM_BareLookup(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bareLookup(large(), kEnd));
}
void BM_GridOpen(benchmark::State &state)
{
    for (auto _ : state)
        OpenGrid g(large());
}
void BM_TypedSearch(benchmark::State &state)
{
    OpenGrid g(large());
    for (auto _ : state)
        benchmark::DoNotOptimize(typedSearch(g, QString::fromLatin1(kEnd)));
}

BENCHMARK(BM_BareLookup)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypedSearch)->Unit(benchmark::kMillisecond);

double best(const std::function<void()> &f) { return bench::bestOf(5, f); }

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    large();
    small();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    const double openLarge = best([] { OpenGrid g(large()); });
    const double openSmall = best([] { OpenGrid g(small()); });
    OpenGrid g(large());
    std::printf("\ngrid open: 200000 rows %8.2f ms, 20000 rows %8.2f ms, ratio %.2f (limit: about 1)\n",
                openLarge, openSmall, openLarge / openSmall);
    for (const char *prefix : {kMiddle, kEnd}) {
        qint64 bareRow = 0, gridRow = 0;
        const double bare = best([&] { bareRow = bareLookup(large(), prefix); });
        const double search = best([&] { gridRow = typedSearch(g, QString::fromLatin1(prefix)); });
        std::printf("typed search \"%s\": %8.3f ms, bare look-up %8.3f ms, ratio %.1f (limit 2)%s\n", prefix,
                    search, bare, search / bare, bareRow == gridRow ? "" : "  DIFFERENT ROWS");
    }
    benchmark::Shutdown();
    return 0;
}
