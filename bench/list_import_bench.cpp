// Importing a full product list (zip to tables) beside a bare loop of prepared inserts of the
// same rows in one transaction: the import should stay within twice the bare loop, and its
// peak memory should not grow with the file (the file is read a line at a time).
#include "comm/import_product_list.h"
#include "comm/import_unpack.h"
#include "data/catalogue/local_catalogue.h"
#include "data/db/database.h"
#include "data/structure/chk_stru.h"
#include "platform/zip_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>
#include <unistd.h>

using namespace tivra;

namespace {

QTemporaryDir &work()
{
    static QTemporaryDir dir;
    return dir;
}

struct Row
{
    QString code, unit, sku, descr, brand;
    double qtde, ipi, peso;
};

Row row(int i)
{
    return {QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0')), QStringLiteral("%1").arg(i % 24 + 1, 3, 10, QLatin1Char('0')),
            QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0')),
            QStringLiteral("PRODUTO %1 EMBALAGEM ECONÔMICA").arg(i), QStringLiteral("%1").arg(i % 300, 4, 10, QLatin1Char('0')),
            double(i % 48 + 1), double(i % 10), (i % 5000) / 100.0};
}

QByteArray line(const Row &r, int i)
{
    const QString key = QString::number(i) + u'-' + QString::number(i % 24 + 1);
    QString text = QStringLiteral("01") + key.leftJustified(10) + r.sku.leftJustified(14) + r.descr.leftJustified(80)
                   + QString::number(r.qtde, 'f', 0).rightJustified(15) + QString(20, u' ') + r.brand
                   + QString::number(r.ipi, 'f', 2).rightJustified(5) + QString::number(r.peso, 'f', 3).rightJustified(19);
    return text.toLatin1() + "\r\n";
}

// L<n>.ZIP holding L<n>.LST with n products, made once per size.
QString listZip(int n)
{
    static std::map<int, QString> made;
    QString &zip = made[n];
    if (zip.isEmpty()) {
        const QString base = work().filePath(QStringLiteral("L%1").arg(n, 8, 10, QLatin1Char('0')));
        QFile lst(base + QStringLiteral(".LST"));
        lst.open(QIODevice::WriteOnly);
        for (int i = 1; i <= n; ++i)
            lst.write(line(row(i), i));
        lst.close();
        TEZipFile writer;
        writer.cFileName = base + QStringLiteral(".ZIP");
        writer.lIncludePath = false;
        writer.AddFile(lst.fileName());
        writer.Run();
        QFile::remove(lst.fileName());
        zip = writer.cFileName;
    }
    return zip;
}

// A database with every local table and no rows, copied fresh for each run.
QString freshDatabase()
{
    static const QString empty = [] {
        const QString path = work().filePath(QStringLiteral("empty.db"));
        db::Connection c;
        c.open(path);
        TChkStru chk;
        declareLocalTables(chk);
        chk.CHKSTT(c);
        return path;
    }();
    const QString path = work().filePath(QStringLiteral("run.db"));
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
    QFile::copy(empty, path);
    return path;
}

long residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

void ListImport(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QString zip = listZip(n);
    long growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        db::Connection c;
        c.open(freshDatabase());
        const QString copy = work().filePath(QStringLiteral("import/") + QFileInfo(zip).fileName());
        QDir().mkpath(QFileInfo(copy).absolutePath());
        QFile::remove(copy);
        QFile::copy(zip, copy);
        const long before = residentKb();
        long peak = before;
        state.ResumeTiming();

        const QString lst = unpackList(copy, QFileInfo(copy).absolutePath());
        ImportError error;
        const bool ok = importProductList(c, lst, error, [&](int done, int) {
            if (done % 1000 == 0)
                peak = std::max(peak, residentKb());
        });
        if (!ok)
            state.SkipWithError(error.text().toStdString().c_str());
        QFile::remove(lst);

        state.PauseTiming();
        growth = std::max(growth, peak - before);
        c.close();
        state.ResumeTiming();
    }
    state.counters["rows"] = n;
    state.counters["peak_rss_growth_kb"] = double(growth);
}
BENCHMARK(ListImport)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The floor: the same rows, already parsed, inserted by one prepared statement.
void BareInsertLoop(benchmark::State &state)
{
    const int n = int(state.range(0));
    QList<Row> rows;
    rows.reserve(n);
    for (int i = 1; i <= n; ++i)
        rows << row(i);
    for (auto _ : state) {
        state.PauseTiming();
        db::Connection c;
        c.open(freshDatabase());
        state.ResumeTiming();
        db::Transaction tx(c, db::TxMode::Immediate);
        db::Statement insert(c, QStringLiteral("INSERT INTO Produto (CCDPROD, CODUNID, SKU, DESCR, QTDE, CCDMARCA, IPI, PESO)"
                                               " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        for (const Row &r : rows) {
            insert.reset();
            insert.bindAll({r.code, r.unit, r.sku, r.descr, r.qtde, r.brand, r.ipi, r.peso});
            insert.exec();
        }
        tx.commit();
        state.PauseTiming();
        c.close();
        state.ResumeTiming();
    }
    state.counters["rows"] = n;
}
BENCHMARK(BareInsertLoop)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
