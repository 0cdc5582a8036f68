// Importing a statement of 100,000 bank movements (each looked up by its key, then appended)
// beside a bare loop of prepared inserts of the same rows in one transaction: the import
// should stay within twice the bare loop.
#include "comm/statement_import.h"
#include "data/catalogue/local_catalogue.h"
#include "data/db/database.h"
#include "data/structure/chk_stru.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tivra;

namespace {

constexpr int kRows = 100000;

QTemporaryDir &work()
{
    static QTemporaryDir dir;
    return dir;
}

struct Row
{
    QString code, account, movement;
    QDate date;
    double value, more, less;
};

Row row(int i)
{
    return {QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0')), QStringLiteral("%1").arg(i % 50, 7, 10, QLatin1Char('0')),
            QStringLiteral("%1").arg(i % 997, 7, 10, QLatin1Char('0')), QDate(2026, 1, 1).addDays(i % 300),
            (i % 100000) / 100.0, (i % 7) / 10.0, (i % 3) / 10.0};
}

QString statementFile()
{
    static QString path;
    if (path.isEmpty()) {
        path = work().filePath(QStringLiteral("000101.TXT"));
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        for (int i = 0; i < kRows; ++i) {
            const Row r = row(i);
            const QString line = QStringLiteral("15") + r.code + r.account + r.movement + r.date.toString(QStringLiteral("dd/MM/yyyy"))
                                 + QString::number(r.value, 'f', 2).rightJustified(11) + QString::number(r.more, 'f', 2).rightJustified(11)
                                 + QString::number(r.less, 'f', 2).rightJustified(11);
            out.write(line.toLatin1() + "\r\n");
        }
    }
    return path;
}

// A fresh database with the local tables and one store.
void freshDatabase(db::Connection &c, const QString &name)
{
    const QString file = work().filePath(name);
    QFile::remove(file);
    c.open(file);
    TChkStru checker;
    declareLocalTables(checker);
    checker.CHKSTT(c);
    db::Statement(c, QStringLiteral("INSERT INTO lojas (CODIGO) VALUES ('000101')")).exec();
}

void StatementImport(benchmark::State &state)
{
    const QString text = statementFile();
    for (auto _ : state) {
        state.PauseTiming();
        db::Connection c;
        freshDatabase(c, QStringLiteral("import.db"));
        state.ResumeTiming();
        TStatementImport importer(c, work().path());
        if (!importer.importText(text, QStringLiteral("000101"), QDate(2026, 3, 10), QStringLiteral("10:00:00")))
            state.SkipWithError(importer.error.toUtf8().constData());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BareInsertLoop(benchmark::State &state)
{
    QList<Row> rows;
    for (int i = 0; i < kRows; ++i)
        rows.append(row(i));
    for (auto _ : state) {
        state.PauseTiming();
        db::Connection c;
        freshDatabase(c, QStringLiteral("bare.db"));
        state.ResumeTiming();
        db::Transaction tx(c);
        db::Statement st(c, QStringLiteral("INSERT INTO bolsa (CCODIG, CDCONTA, CDMVTO, DDTMOV, NVALOR, NACRES, NDECRE, CCDFIC) "
                                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"));
        for (const Row &r : rows) {
            st.reset();
            st.bindAll({r.code, r.account, r.movement, r.date, r.value, r.more, r.less, QStringLiteral("000101")});
            st.exec();
        }
        tx.commit();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

} // namespace

BENCHMARK(StatementImport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BareInsertLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
