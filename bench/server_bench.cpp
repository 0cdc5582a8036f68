// The data layer on a MariaDB server, each figure beside a raw client loop on the same server,
// ratios printed at the end:
//  - the statement import of the central's mix (see statement_mix.h; TIVRA_BENCH_LINES lines,
//    100,000 unless told) into a database with the store and its products, beside
//    mysql_stmt_prepare/bind/execute inserting the very rows the import left (read back from its
//    tables) into the same tables in one transaction: goal 2x;
//    the same in rounds, each the import and right after it the raw loop, the verdict the median
//    of the rounds' ratios;
//  - the peak resident memory the import adds at 100,000 and at 500,000 lines: flat;
//  - a description typed key by key into the item grid of a fresh request entry over an agenda
//    of 200,000 items (TIVRA_BENCH_ITEMS), beside bare indexed look-ups of the text typed so far,
//    one per key, by mysql_stmt: goal 2x.
// The server is a throw-away one started for the run on loopback, as the tests' peer is; the
// agenda is made in a file once (as grid_search_bench makes it) and moved there by the
// program's own copy.
// Run: build/bench/server_bench [--benchmark_filter=...].
#include "agenda_volume.h"
#include "bench_install.h"
#include "best_of.h"
#include "comm/statement_import.h"
#include "data/catalogue/local_catalogue.h"
#include "data/data_source.h"
#include "data/structure/chk_stru.h"
#include "data/structure/installation_copy.h"
#include "mariadb_peer.h"
#include "statement_mix.h"

#include <QApplication>
#include <QDate>
#include <QFile>

#include <benchmark/benchmark.h>
#include <mysql.h>

#include <map>
#include <memory>

using namespace tivra;

namespace {

const QDate kToday(2026, 3, 10);
constexpr int kProducts = 5000;
std::map<std::string, double> &best = bench::fastest(); // milliseconds
std::map<int, long> peakKb;                            // lines -> peak resident growth

int bigLines()
{
    const int n = qEnvironmentVariableIntValue("TIVRA_BENCH_LINES");
    return n > 0 ? n : 100000;
}

// With the buffer pool of a server that holds an installation (the tests' peer keeps a small
// one); stopped while the application still exists.
test::MariaDbPeer *running = nullptr;
test::MariaDbPeer &peer()
{
    if (!running) {
        running = new test::MariaDbPeer({QStringLiteral("--innodb-buffer-pool-size=256M"),
                                         QStringLiteral("--innodb-log-file-size=256M")});
        qAddPostRoutine([] {
            delete running;
            running = nullptr;
        });
    }
    if (!running->ok())
        qFatal("server_bench: %s", qPrintable(running->error()));
    return *running;
}

qint64 highestRecord(db::Connection &c, const QString &table)
{
    db::Statement st(c, QStringLiteral("SELECT COALESCE(MAX(sr_recno), 0) FROM ") + table);
    return st.step() == db::Statement::Step::Row ? st.value(0).toLongLong() : 0;
}

db::ServerSettings settingsOf(const QString &database)
{
    db::ServerSettings s;
    s.host = peer().host();
    s.port = peer().port();
    s.database = database;
    s.user = QStringLiteral("tivra");
    s.timeoutSeconds = 600;
    return s;
}

// A raw client connection of the C library, as any program would open it.
struct RawLink
{
    MYSQL *mysql = mysql_init(nullptr);
    explicit RawLink(const QString &database)
    {
        if (!mysql_real_connect(mysql, "127.0.0.1", "tivra", "", database.toUtf8().constData(), unsigned(peer().port()),
                                nullptr, 0))
            qFatal("server_bench: %s", mysql_error(mysql));
        mysql_query(mysql, "SET SESSION sql_mode = 'NO_ENGINE_SUBSTITUTION'");
    }
    ~RawLink() { mysql_close(mysql); }
    void run(const std::string &sql)
    {
        if (mysql_query(mysql, sql.c_str()) != 0)
            qFatal("server_bench: %s: %s", sql.c_str(), mysql_error(mysql));
        if (MYSQL_RES *r = mysql_store_result(mysql))
            mysql_free_result(r);
    }
};

// Every local table of the program, made by its own structure check in a fresh database.
QString declaredDatabase()
{
    const QString name = peer().freshDatabase();
    db::Connection c;
    if (!c.open(settingsOf(name)))
        qFatal("server_bench: %s", qPrintable(c.lastError().message));
    TChkStru chk;
    declareLocalTables(chk);
    chk.alert = [](const QString &text, const QString &) { qWarning("server_bench: %s", qPrintable(text)); };
    if (!chk.CHKSTT(c))
        qFatal("server_bench: the structure check stopped");
    return name;
}

// ---- the statement import -----------------------------------------------------------------

// The store and its catalogue, no history; the rows the base holds before any import.
struct ImportBase
{
    QString database = declaredDatabase();
    std::map<QString, qint64> keep; // table -> highest record number of the base

    ImportBase()
    {
        db::Connection c;
        c.open(settingsOf(database));
        db::Transaction tx(c);
        db::Statement store(c, QStringLiteral("INSERT INTO lojas (CODIGO, FANTASIA) VALUES ('000101', 'LOJA 1')"));
        store.exec();
        db::Statement product(c, QStringLiteral("INSERT INTO Produto (CCDPROD, CODUNID, DESCR, CCDMARCA, QTDE) "
                                                "VALUES (?1, ?2, ?3, ?4, 12)"));
        for (int i = 1; i <= kProducts; ++i) {
            product.reset();
            product.bindAll({QString::number(i).rightJustified(7, u'0'), QString::number(i % 3 + 1).rightJustified(3, u'0'),
                             QStringLiteral("PRODUTO %1").arg(i), QString::number(i % 300).rightJustified(4, u'0')});
            product.exec();
        }
        tx.commit();
        for (const QString &table : bench::importedTables())
            keep[table.toLower()] = highestRecord(c, table.toLower());
    }

    // Back to the base: what an import added goes (an import's changes to the base's own rows are
    // made again by the next one alike).
    void reset()
    {
        RawLink raw(database);
        for (const auto &[table, highest] : keep)
            raw.run(highest == 0 ? "TRUNCATE TABLE " + table.toStdString()
                                 : "DELETE FROM " + table.toStdString() + " WHERE sr_recno > " + std::to_string(highest));
    }
};

ImportBase &importBase()
{
    static ImportBase base;
    return base;
}

QString writeStatement(int lines)
{
    const QString path = bench::dataFile(QStringLiteral("server-%1.TXT").arg(lines));
    if (QFile::exists(path))
        return path;
    bench::StatementMix mix("000101", kToday, kProducts);
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    for (int done = 0; done < lines; done += 1000)
        out.write(mix.lines(std::min(1000, lines - done)));
    return path;
}

// The program's import of `lines` lines into the base; the time in milliseconds.
double importLines(int lines, benchmark::State &state)
{
    const QString statement = writeStatement(lines);
    importBase().reset();
    db::Connection c;
    c.open(settingsOf(importBase().database));
    TStatementImport importer(c, bench::dataDir());
    QElapsedTimer t;
    t.start();
    if (!importer.importText(statement, QStringLiteral("000101"), kToday, QStringLiteral("10:00:00")))
        state.SkipWithError(importer.error.toUtf8().constData());
    return t.nsecsElapsed() / 1e6;
}

// The rows of one table as the server keeps them, for the raw loop to insert again: every
// column but the record number and the generated ones (the server computes those).
struct RawRows
{
    std::string insertSql;
    std::vector<enum_field_types> types;
    std::vector<std::optional<std::string>> cells;
    size_t rows() const { return types.empty() ? 0 : cells.size() / types.size(); }
};

std::vector<RawRows> addedRows()
{
    RawLink raw(importBase().database);
    std::vector<RawRows> out;
    for (const auto &[table, highest] : importBase().keep) {
        std::string columns;
        {
            raw.run("SET SESSION group_concat_max_len = 100000");
            const std::string list = "SELECT GROUP_CONCAT(column_name ORDER BY ordinal_position) FROM "
                                     "information_schema.columns WHERE table_schema = DATABASE() AND table_name = '"
                                     + table.toStdString() + "' AND column_name <> 'sr_recno' AND extra NOT LIKE '%GENERATED%'";
            mysql_query(raw.mysql, list.c_str());
            MYSQL_RES *r = mysql_store_result(raw.mysql);
            if (MYSQL_ROW row = r ? mysql_fetch_row(r) : nullptr; row && row[0])
                columns = row[0];
            if (r)
                mysql_free_result(r);
        }
        const std::string select = "SELECT " + columns + " FROM " + table.toStdString() + " WHERE sr_recno > "
                                   + std::to_string(highest) + " ORDER BY sr_recno";
        if (mysql_query(raw.mysql, select.c_str()) != 0)
            qFatal("server_bench: %s", mysql_error(raw.mysql));
        MYSQL_RES *r = mysql_store_result(raw.mysql);
        RawRows t;
        const unsigned n = mysql_num_fields(r);
        std::string marks;
        for (unsigned i = 0; i < n; ++i) {
            t.types.push_back(mysql_fetch_field_direct(r, i)->type);
            marks += i ? ",?" : "?";
        }
        t.insertSql = "INSERT INTO " + table.toStdString() + " (" + columns + ") VALUES (" + marks + ")";
        while (MYSQL_ROW row = mysql_fetch_row(r)) {
            const unsigned long *lengths = mysql_fetch_lengths(r);
            for (unsigned i = 0; i < n; ++i)
                t.cells.push_back(row[i] ? std::optional<std::string>(std::string(row[i], lengths[i])) : std::nullopt);
        }
        mysql_free_result(r);
        if (t.rows() > 0)
            out.push_back(std::move(t));
    }
    return out;
}

// The floor: the same rows by mysql_stmt_prepare/bind/execute in one transaction, numbers bound
// as numbers, the rest as text.
double rawInsert(const std::vector<RawRows> &tables)
{
    importBase().reset();
    RawLink raw(importBase().database);
    QElapsedTimer t;
    t.start();
    raw.run("START TRANSACTION");
    for (const RawRows &rows : tables) {
        MYSQL_STMT *st = mysql_stmt_init(raw.mysql);
        if (mysql_stmt_prepare(st, rows.insertSql.data(), rows.insertSql.size()) != 0)
            qFatal("server_bench: %s", mysql_stmt_error(st));
        const size_t n = rows.types.size();
        std::vector<MYSQL_BIND> binds(n);
        std::vector<long long> integers(n);
        std::vector<double> reals(n);
        std::vector<my_bool> nulls(n);
        std::vector<unsigned long> lengths(n);
        for (size_t r = 0; r < rows.rows(); ++r) {
            for (size_t i = 0; i < n; ++i) {
                const std::optional<std::string> &cell = rows.cells[r * n + i];
                MYSQL_BIND &b = binds[i];
                b = MYSQL_BIND();
                nulls[i] = !cell;
                b.is_null = &nulls[i];
                if (!cell) {
                    b.buffer_type = MYSQL_TYPE_NULL;
                    continue;
                }
                switch (rows.types[i]) {
                case MYSQL_TYPE_TINY:
                case MYSQL_TYPE_SHORT:
                case MYSQL_TYPE_LONG:
                case MYSQL_TYPE_LONGLONG:
                case MYSQL_TYPE_INT24:
                    integers[i] = std::stoll(*cell);
                    b.buffer_type = MYSQL_TYPE_LONGLONG;
                    b.buffer = &integers[i];
                    break;
                case MYSQL_TYPE_NEWDECIMAL:
                case MYSQL_TYPE_DECIMAL:
                case MYSQL_TYPE_DOUBLE:
                case MYSQL_TYPE_FLOAT:
                    reals[i] = std::stod(*cell);
                    b.buffer_type = MYSQL_TYPE_DOUBLE;
                    b.buffer = &reals[i];
                    break;
                default:
                    lengths[i] = cell->size();
                    b.buffer_type = MYSQL_TYPE_STRING;
                    b.buffer = const_cast<char *>(cell->data());
                    b.buffer_length = cell->size();
                    b.length = &lengths[i];
                }
            }
            if (mysql_stmt_bind_param(st, binds.data()) != 0 || mysql_stmt_execute(st) != 0)
                qFatal("server_bench: %s", mysql_stmt_error(st));
        }
        mysql_stmt_close(st);
    }
    raw.run("COMMIT");
    return t.nsecsElapsed() / 1e6;
}

void ServerStatementImport(benchmark::State &state)
{
    for (auto _ : state) {
        const double ms = importLines(bigLines(), state);
        state.SetIterationTime(ms / 1000);
        if (best.find("import") == best.end() || ms < best["import"])
            best["import"] = ms;
    }
    state.counters["lines"] = bigLines();
}

void ServerRawInsertSameRows(benchmark::State &state)
{
    importLines(bigLines(), state);
    const std::vector<RawRows> rows = addedRows();
    size_t count = 0;
    for (const RawRows &t : rows)
        count += t.rows();
    for (auto _ : state) {
        const double ms = rawInsert(rows);
        state.SetIterationTime(ms / 1000);
        if (best.find("raw") == best.end() || ms < best["raw"])
            best["raw"] = ms;
    }
    state.counters["rows"] = double(count);
}

// Rounds: each imports the statement and right after it runs the raw loop on the rows the first
// import left, so both meet the machine (and the server's buffers) in the same stretch; the
// verdict is the median of the rounds' ratios. On a shared machine the two best times of the
// benchmarks above can come from stretches of different speed.
void ServerStatementImportRounds(benchmark::State &state)
{
    std::vector<RawRows> rows;
    for (auto _ : state) {
        const double ms = importLines(bigLines(), state);
        if (rows.empty())
            rows = addedRows();
        const double raw = rawInsert(rows);
        state.SetIterationTime(ms / 1000);
        bench::rounds()["import/raw"].push_back(ms / raw);
    }
    state.counters["lines"] = bigLines();
}

// The peak resident memory the import adds: the same at 100,000 lines as at 500,000.
void ServerImportMemory(benchmark::State &state)
{
    const int lines = int(state.range(0));
    writeStatement(lines);
    for (auto _ : state) {
        const long before = bench::residentKb();
        bench::resetPeakRss();
        const double ms = importLines(lines, state);
        state.SetIterationTime(ms / 1000);
        peakKb[lines] = bench::peakRssKb() - before;
    }
    state.counters["peak_kb"] = double(peakKb[lines]);
}

// ---- the typed search in the request entry ------------------------------------------------

// The agenda moved to the server by the program's own copy, and the program folder over it.
struct AgendaInstall
{
    QTemporaryDir dir;
    QString database = peer().freshDatabase();
    std::unique_ptr<TApplication> app;
    TBQSADSDataSource ds;

    AgendaInstall()
    {
        db::Connection file, there;
        file.open(bench::agendaDatabase());
        there.open(settingsOf(database));
        TChkStru declarations;
        declareLocalTables(declarations);
        const InstallationCopy copy = copyInstallation(file, there, declarations);
        if (!copy.ok)
            qFatal("server_bench: %s", qPrintable(copy.error));
        app = std::make_unique<TApplication>(dir.path());
        ds.Connect(settingsOf(database));
    }
};

AgendaInstall &agenda()
{
    static AgendaInstall install;
    return install;
}

std::unique_ptr<TSolicitacao> openEntry()
{
    auto w = std::make_unique<TSolicitacao>(agenda().ds);
    w->cID = QStringLiteral("001");
    w->resize(1200, 800);
    w->show();
    bench::settle();
    return w;
}

// One look-up per character typed, of the text so far, by the product table's description index.
qint64 bareTypedLookups(const QByteArray &text)
{
    static RawLink raw(agenda().database);
    static MYSQL_STMT *st = [] {
        MYSQL_STMT *s = mysql_stmt_init(raw.mysql);
        const std::string sql = "SELECT sr_recno FROM produto WHERE descr >= ? ORDER BY descr, sr_recno LIMIT 1";
        if (mysql_stmt_prepare(s, sql.data(), sql.size()) != 0)
            qFatal("server_bench: %s", mysql_stmt_error(s));
        return s;
    }();
    long long recno = 0;
    for (int k = 1; k <= text.size(); ++k) {
        MYSQL_BIND in = MYSQL_BIND(), out = MYSQL_BIND();
        unsigned long length = static_cast<unsigned long>(k);
        in.buffer_type = MYSQL_TYPE_STRING;
        in.buffer = const_cast<char *>(text.constData());
        in.buffer_length = length;
        in.length = &length;
        out.buffer_type = MYSQL_TYPE_LONGLONG;
        out.buffer = &recno;
        mysql_stmt_bind_param(st, &in);
        mysql_stmt_execute(st);
        mysql_stmt_bind_result(st, &out);
        mysql_stmt_store_result(st);
        while (mysql_stmt_fetch(st) == 0) {
        }
        mysql_stmt_free_result(st);
    }
    return recno;
}

void ServerBareTypedLookups(benchmark::State &state)
{
    for (auto _ : state)
        bench::timeIteration(state, "bare-typed", [] { benchmark::DoNotOptimize(bareTypedLookups(bench::farDescription())); });
}

void ServerRequestEntryTypedSearch(benchmark::State &state)
{
    for (auto _ : state) {
        auto w = openEntry(); // a fresh window: its first search is the one timed
        const QString found = bench::timeIteration(state, "entry-search", [&] {
            return bench::typeDescription(*w, QString::fromLatin1(bench::farDescription()));
        });
        if (!found.startsWith(QString::fromLatin1(bench::farDescription())))
            state.SkipWithError("the typed description was not found");
    }
}

} // namespace

BENCHMARK(ServerStatementImport)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(ServerRawInsertSameRows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(ServerStatementImportRounds)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(ServerImportMemory)->Arg(100000)->Arg(500000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(ServerBareTypedLookups)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(ServerRequestEntryTypedSearch)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::quietOffscreenWarnings();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n");
    if (best.count("import") && best.count("raw"))
        bench::printRatio(qPrintable(QStringLiteral("server: statement import, %1 lines of the mix").arg(bigLines())),
                          best["import"], "raw mysql_stmt loop", best["raw"], 2.0);
    bench::printRounds(qPrintable(QStringLiteral("server: statement import, %1 lines, beside the raw loop").arg(bigLines())),
                       "import/raw", 2.0);
    if (best.count("entry-search") && best.count("bare-typed"))
        bench::printRatio("server: typed search in a fresh request entry", best["entry-search"], "look-up per key",
                          best["bare-typed"], 2.0);
    if (peakKb.count(100000) && peakKb.count(500000))
        std::printf("server: peak resident memory the import adds: %.1f MB at 100,000 lines, %.1f MB at 500,000\n",
                    peakKb[100000] / 1024.0, peakKb[500000] / 1024.0);
    benchmark::Shutdown();
    return 0;
}
