#pragma once
// What the benchmarks share: the cached data folder, fresh databases with every local table,
// the raw SQLite floor (rows copied out of a database the program wrote, then inserted again by
// sqlite3_prepare_v2/bind/step in one transaction) and the memory figures.
#include "data/catalogue/local_catalogue.h"
#include "data/db/database.h"
#include "data/db/fit_guard.h"
#include "data/db/page_cache_size.h"
#include "data/structure/chk_stru.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>

#include <QFileInfo>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tivra::bench {

// Kept between runs, under the temporary folder (TIVRA_BENCH_DATA names another), so that a
// build can be measured read-only: large databases are made once.
inline QString dataDir()
{
    static const QString dir = [] {
        QString d = qEnvironmentVariable("TIVRA_BENCH_DATA");
        if (d.isEmpty())
            d = QDir(QDir::tempPath()).filePath(QStringLiteral("tivra-bench-data"));
        QDir().mkpath(d);
        return d;
    }();
    return dir;
}

// The machine's load over the last minute, printed beside each verdict: a figure taken beside
// other work says so.
inline double loadAverage()
{
    double load = -1;
    if (std::FILE *f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1)
            load = -1;
        std::fclose(f);
    }
    return load;
}

inline QString dataFile(const QString &name) { return QDir(dataDir()).filePath(name); }

// What any reader must do at least: step every row of a prepared statement and look at every
// column. Leaves the statement to be reset.
inline qint64 stepRows(sqlite3_stmt *st)
{
    qint64 bytes = 0;
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_TEXT:
                bytes += sqlite3_column_bytes(st, i) + (sqlite3_column_text(st, i) ? 1 : 0);
                break;
            case SQLITE_FLOAT:
                bytes += qint64(sqlite3_column_double(st, i));
                break;
            default:
                bytes += sqlite3_column_int64(st, i);
            }
        }
    }
    return bytes;
}

// The same, then the statement finalized.
inline qint64 stepEveryColumn(sqlite3_stmt *st)
{
    const qint64 bytes = stepRows(st);
    sqlite3_finalize(st);
    return bytes;
}

// A query run bare: prepared, its values bound (whole numbers as integers, the rest as text),
// every column of every row stepped.
inline qint64 stepBound(sqlite3 *db, const QString &sql, const QVariantList &params)
{
    sqlite3_stmt *st = nullptr;
    const QByteArray text = sql.toUtf8();
    sqlite3_prepare_v2(db, text.constData(), -1, &st, nullptr);
    for (int i = 0; i < params.size(); ++i) {
        if (params.at(i).typeId() == QMetaType::Int)
            sqlite3_bind_int(st, i + 1, params.at(i).toInt());
        else
            sqlite3_bind_text(st, i + 1, params.at(i).toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
    }
    return stepEveryColumn(st);
}

inline void removeDatabase(const QString &path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

// Writes the file's pages to the disk: a copy made just before a timing would otherwise be
// written out by the first commit timed on it.
inline void syncToDisk(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    const int dir = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

inline void copyDatabase(const QString &from, const QString &to)
{
    removeDatabase(to);
    QFile source(from);
    if (!source.copy(to)) { // a full disk leaves an empty file that would time nothing
        std::fprintf(stderr, "copying %s to %s: %s\n", qPrintable(from), qPrintable(to), qPrintable(source.errorString()));
        std::exit(1);
    }
    syncToDisk(to);
}

// A database with every local table and no rows. Its name carries a digest of the schema, so a
// change of tables or indexes makes the cached databases built on it again.
inline QString emptyDatabase()
{
    static const QString path = [] {
        // Named for this process: two benchmarks started together each make their own.
        const QString fresh = dataFile(QStringLiteral("empty-new-%1.db").arg(QCoreApplication::applicationPid()));
        removeDatabase(fresh);
        QByteArray schema;
        {
            db::Connection c;
            c.open(fresh);
            TChkStru chk;
            declareLocalTables(chk);
            chk.CHKSTT(c);
            db::Statement st(c, QStringLiteral("SELECT group_concat(sql, ';') FROM (SELECT sql FROM sqlite_master ORDER BY name)"));
            if (st.step() == db::Statement::Step::Row)
                schema = st.value(0).toString().toUtf8();
        }
        const QString digest = QString::fromLatin1(QCryptographicHash::hash(schema, QCryptographicHash::Md5).toHex().left(10));
        const QString named = dataFile(QStringLiteral("empty-%1.db").arg(digest));
        if (QFileInfo(named).size() == 0) {
            removeDatabase(named); // none, or an empty file a failed copy left
            QFile::rename(fresh, named); // refused when another run's came first
        }
        removeDatabase(fresh);
        syncToDisk(named);
        return named;
    }();
    return path;
}

// A database made once from `base` by `fill` (false with `error` set), kept under the data
// folder with the schema digest in its name and synced to disk before anything times it.
inline QString databaseMadeOnce(const QString &name, const QString &base,
                                const std::function<bool(db::Connection &, QString &error)> &fill)
{
    const QString digest = emptyDatabase().section(u'-', -1).section(u'.', 0, 0);
    const QString path = dataFile(name + u'-' + digest + QStringLiteral(".db"));
    if (QFileInfo(path).size() > 0)
        return path;
    const QString making = path + QStringLiteral(".new-%1").arg(QCoreApplication::applicationPid());
    copyDatabase(base, making);
    {
        db::Connection c;
        c.open(making);
        QElapsedTimer t;
        t.start();
        QString error;
        if (!fill(c, error))
            std::fprintf(stderr, "making %s: %s\n", qPrintable(name), qPrintable(error));
        std::fprintf(stderr, "made %s in %.1f s\n", qPrintable(path), t.elapsed() / 1000.0);
    }
    if (QFileInfo(path).size() == 0)
        removeDatabase(path);
    if (!QFile::rename(making, path)) // another run made it meanwhile
        removeDatabase(making);
    syncToDisk(path);
    return path;
}

// A database of every local table filled by `fillSql` (made once).
inline QString cachedDatabase(const QString &name, const QString &fillSql)
{
    return databaseMadeOnce(name, emptyDatabase(), [&fillSql](db::Connection &c, QString &error) {
        const bool ok = c.execScript(QStringLiteral("BEGIN;") + fillSql + QStringLiteral(";COMMIT;"));
        if (!ok)
            error = c.lastError().message;
        return ok;
    });
}

// A database made once from `base` by the program's own import: large databases hold what the
// program itself writes, not what SQL meant to imitate it wrote.
inline QString importedDatabase(const QString &name, const QString &base,
                                const std::function<bool(db::Connection &, QString &error)> &import)
{
    return databaseMadeOnce(name, base, import);
}

// Offscreen windows warn about window hints the platform ignores; a benchmark's output keeps
// its figures readable.
inline void quietOffscreenWarnings()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type != QtDebugMsg && type != QtInfoMsg && !text.contains(QLatin1StringView("propagateSizeHints")))
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
}

// `count` products as a full product list leaves them (made once).
inline QString productsDatabase(int count)
{
    return cachedDatabase(
        QStringLiteral("products-%1").arg(count),
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                       " INSERT INTO Produto (CCDPROD, CODUNID, SKU, DESCR, QTDE, CCDMARCA, IPI, PESO)"
                       " SELECT printf('%07d', i), printf('%03d', i % 24 + 1), printf('789%010d', i),"
                       " 'PRODUTO ' || i || ' EMBALAGEM ECONÔMICA', i % 48 + 1, printf('%04d', i % 300), i % 10,"
                       " (i % 5000) / 100.0 FROM n")
            .arg(count));
}

// One stored value as SQLite gives it, for the raw loop to bind again.
struct RawValue
{
    int type = SQLITE_NULL;
    sqlite3_int64 integer = 0;
    double real = 0;
    std::string text;
};

// The rows of one table as the program left them, without their record numbers.
struct RawTable
{
    std::string insertSql;
    int columns = 0;
    std::vector<RawValue> cells;
    size_t rows() const { return columns ? cells.size() / size_t(columns) : 0; }
};

// The largest record number of a table; 0 when it has no rows.
inline qint64 lastRecno(sqlite3 *db, const QString &table)
{
    sqlite3_stmt *st = nullptr;
    const std::string select = "SELECT max(sr_recno) FROM " + table.toStdString();
    sqlite3_prepare_v2(db, select.c_str(), -1, &st, nullptr);
    const qint64 last = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
    sqlite3_finalize(st);
    return last;
}

// Reads the rows of the given tables with plain sqlite3 calls: every row, or those past the
// record number `after` gives a table.
inline std::vector<RawTable> dumpTables(sqlite3 *db, const QStringList &tables,
                                        const std::function<qint64(const QString &table)> &after = {})
{
    std::vector<RawTable> out;
    for (const QString &table : tables) {
        RawTable t;
        sqlite3_stmt *st = nullptr;
        const std::string select = "SELECT * FROM " + table.toStdString()
                                 + (after ? " WHERE sr_recno > " + std::to_string(after(table)) : std::string());
        sqlite3_prepare_v2(db, select.c_str(), -1, &st, nullptr);
        const int n = sqlite3_column_count(st);
        std::string names, marks;
        for (int i = 1; i < n; ++i) { // column 0 is sr_recno
            names += std::string(i > 1 ? ", " : "") + sqlite3_column_name(st, i);
            marks += std::string(i > 1 ? ", " : "") + "?";
        }
        t.columns = n - 1;
        t.insertSql = "INSERT INTO " + table.toStdString() + " (" + names + ") VALUES (" + marks + ")";
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int i = 1; i < n; ++i) {
                RawValue v;
                v.type = sqlite3_column_type(st, i);
                if (v.type == SQLITE_INTEGER)
                    v.integer = sqlite3_column_int64(st, i);
                else if (v.type == SQLITE_FLOAT)
                    v.real = sqlite3_column_double(st, i);
                else if (v.type != SQLITE_NULL)
                    v.text.assign(reinterpret_cast<const char *>(sqlite3_column_text(st, i)),
                                  size_t(sqlite3_column_bytes(st, i)));
                t.cells.push_back(std::move(v));
            }
        }
        sqlite3_finalize(st);
        if (t.rows() > 0)
            out.push_back(std::move(t));
    }
    return out;
}

inline size_t rowCount(const std::vector<RawTable> &tables)
{
    size_t n = 0;
    for (const RawTable &t : tables)
        n += t.rows();
    return n;
}

// Binds `v` to parameter `index` of `st`, its bytes left where they are.
inline void bindRaw(sqlite3_stmt *st, int index, const RawValue &v)
{
    switch (v.type) {
    case SQLITE_INTEGER:
        sqlite3_bind_int64(st, index, v.integer);
        break;
    case SQLITE_FLOAT:
        sqlite3_bind_double(st, index, v.real);
        break;
    case SQLITE_NULL:
        sqlite3_bind_null(st, index);
        break;
    case SQLITE_BLOB:
        sqlite3_bind_blob(st, index, v.text.data(), int(v.text.size()), SQLITE_STATIC);
        break;
    default:
        sqlite3_bind_text(st, index, v.text.data(), int(v.text.size()), SQLITE_STATIC);
    }
}

// The floor: the same rows inserted by sqlite3_prepare_v2/bind/step in one transaction.
inline void rawInsert(sqlite3 *db, const std::vector<RawTable> &tables)
{
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const RawTable &t : tables) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, t.insertSql.c_str(), -1, &st, nullptr);
        const RawValue *v = t.cells.data();
        for (size_t r = 0; r < t.rows(); ++r) {
            for (int i = 1; i <= t.columns; ++i, ++v)
                bindRaw(st, i, *v);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

// The rows a run added to `before`, as `after` holds them: each table's rows past the last
// record number `before` had (record numbers grow, so new rows come last). Only those are
// read, so a large `before` costs a look-up per table.
inline std::vector<RawTable> addedRows(const QString &after, const QString &before, const QStringList &tables)
{
    db::Connection a, b;
    a.open(after);
    b.open(before);
    return dumpTables(a.handle(), tables, [&b](const QString &table) { return lastRecno(b.handle(), table); });
}

// What one timed run took: in all, until its last commit began, and on the thread's processor
// (which leaves out the waits for the disk's syncs and for other programs).
struct Timing
{
    double ms = 0;
    double beforeCommit = -1; // negative when nothing was committed
    double cpuMs = 0;
};

inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Times a run on a connection from its construction to `stop`. An import and its raw loop end
// with one commit of the same rows, whose syncs to disk cost alike and vary by several
// milliseconds from run to run: the time before it shows their own work without that.
class RunClock
{
public:
    explicit RunClock(sqlite3 *db) : db_(db), cpu_(threadCpuMs())
    {
        timer_.start();
        sqlite3_commit_hook(db, began, this);
    }
    ~RunClock() { sqlite3_commit_hook(db_, nullptr, nullptr); }
    RunClock(const RunClock &) = delete;
    RunClock &operator=(const RunClock &) = delete;

    Timing stop() const
    {
        return {timer_.nsecsElapsed() / 1e6, committed_ < 0 ? -1 : committed_ / 1e6, threadCpuMs() - cpu_};
    }

private:
    static int began(void *self)
    {
        auto *clock = static_cast<RunClock *>(self);
        clock->committed_ = clock->timer_.nsecsElapsed();
        return 0; // the commit goes on
    }
    sqlite3 *db_;
    QElapsedTimer timer_;
    double cpu_;
    qint64 committed_ = -1;
};

// The raw loop's time for `rows` inserted into a copy of `database`, in milliseconds; all its
// figures in `timing`.
// The raw loop's figures for `rows` inserted into the database at `target`, as it stands.
inline Timing rawInsertTimed(const QString &target, const std::vector<RawTable> &rows)
{
    db::Connection c;
    c.open(target);
    c.fitGuard()->detach(); // the floor is SQLite's own work: the width check is the program's
    const db::PageCacheSize cache(c, db::kImportCacheKb); // as the imports set theirs
    const RunClock clock(c.handle());
    rawInsert(c.handle(), rows);
    return clock.stop();
}

inline double rawInsertInto(const QString &database, const std::vector<RawTable> &rows, Timing *timing = nullptr)
{
    const QString target = dataFile(QStringLiteral("raw-run.db"));
    copyDatabase(database, target);
    const Timing took = rawInsertTimed(target, rows);
    if (timing)
        *timing = took;
    return took.ms;
}

// The raw loop of a round: the rows the import left in `imported` past those of `base`, read in
// the first round into `rows`, inserted into a copy of `base`. As rawInsertInto.
inline double rawRound(const QString &imported, const QString &base, const QStringList &tables,
                       std::vector<RawTable> &rows, Timing *timing = nullptr)
{
    if (rows.empty())
        rows = addedRows(imported, base, tables);
    return rawInsertInto(base, rows, timing);
}

// Rows kept in a file, for a raw loop run in a process of its own: each table's insert, its
// column count and its cells as SQLite gave them.
inline bool writeRows(const QString &path, const std::vector<RawTable> &tables)
{
    std::FILE *f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f)
        return false;
    const auto put = [f](const void *p, size_t n) { std::fwrite(p, 1, n, f); };
    const auto putSize = [&put](quint64 n) { put(&n, sizeof n); };
    putSize(tables.size());
    for (const RawTable &t : tables) {
        putSize(t.insertSql.size());
        put(t.insertSql.data(), t.insertSql.size());
        putSize(quint64(t.columns));
        putSize(t.cells.size());
        for (const RawValue &v : t.cells) {
            put(&v.type, sizeof v.type);
            put(&v.integer, sizeof v.integer);
            put(&v.real, sizeof v.real);
            putSize(v.text.size());
            put(v.text.data(), v.text.size());
        }
    }
    return std::fclose(f) == 0;
}

inline std::vector<RawTable> readRows(const QString &path)
{
    std::vector<RawTable> tables;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return tables;
    const QByteArray all = file.readAll();
    const char *p = all.constData(), *end = p + all.size();
    const auto get = [&p, end](void *to, size_t n) {
        if (size_t(end - p) < n)
            return false;
        std::memcpy(to, p, n);
        p += n;
        return true;
    };
    const auto getSize = [&get] {
        quint64 n = 0;
        return get(&n, sizeof n) ? n : 0;
    };
    tables.resize(getSize());
    for (RawTable &t : tables) {
        t.insertSql.resize(getSize());
        get(t.insertSql.data(), t.insertSql.size());
        t.columns = int(getSize());
        t.cells.resize(getSize());
        for (RawValue &v : t.cells) {
            get(&v.type, sizeof v.type);
            get(&v.integer, sizeof v.integer);
            get(&v.real, sizeof v.real);
            v.text.resize(getSize());
            get(v.text.data(), v.text.size());
        }
    }
    return tables;
}

// The tables any of the program's imports writes.
inline QStringList importedTables()
{
    return {QStringLiteral("solicit"), QStringLiteral("itemsol"), QStringLiteral("itemAna"), QStringLiteral("nfsaida"),
            QStringLiteral("itemnfs"), QStringLiteral("finARec"), QStringLiteral("agrupNos"), QStringLiteral("tbNosso"),
            QStringLiteral("bolsa"), QStringLiteral("Produto"), QStringLiteral("Marcas"), QStringLiteral("ItemLst"),
            QStringLiteral("lista")};
}

// Kilobytes from /proc/self/status: "VmHWM" (the peak) or "VmRSS" (now).
inline long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

inline long residentKb() { return statusKb("VmRSS"); }

// Lets the peak be measured from now on (Linux: writing 5 to clear_refs resets VmHWM).
inline void resetPeakRss()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

inline long peakRssKb() { return statusKb("VmHWM"); }

// The fastest of a few runs of `run`, each after `prepare` (not timed), in milliseconds.
inline double bestTimed(int runs, const std::function<void()> &prepare, const std::function<void()> &run)
{
    double best = 1e18;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer t;
        t.start();
        run();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

inline void printRatio(const char *what, double ms, const char *floorName, double floorMs, double limit)
{
    const double ratio = ms / floorMs;
    std::printf("%-58s %9.2f ms  %-22s %9.2f ms  ratio %5.2f (goal %.1f)%s  load %.1f\n", what, ms, floorName, floorMs,
                ratio, limit, ratio <= limit ? "" : "  OVER", loadAverage());
    std::fflush(stdout);
}

// A cost per line measured on an empty database and on a large one, beside the raw loop's cost
// for the same rows on each: the growth of ours, the growth of SQLite's own (the raw loop on a
// larger file), the ratio of the two, and the growth of the program's own share (ours less the
// raw loop), which is what must stay flat.
inline void printGrowth(const char *what, double large, double empty, double rawLarge, double rawEmpty, double limit)
{
    const double ours = large / empty, sqlite = rawLarge / rawEmpty;
    const double ownLarge = large - rawLarge, ownEmpty = empty - rawEmpty;
    std::printf("  %s: ours grows %.2fx, the raw loop (SQLite's own) %.2fx, ours over SQLite's %.2f\n", what, ours, sqlite,
                ours / sqlite);
    std::printf("  %s, the program's own share (ours less the raw loop): %.2f ms beside %.2f ms, growth %.2fx (goal %.1f)%s  load %.1f\n",
                what, ownLarge, ownEmpty, ownLarge / ownEmpty, limit, ownLarge / ownEmpty <= limit ? "" : "  OVER", loadAverage());
    std::fflush(stdout);
}

// The fastest time of each figure, in milliseconds.
inline std::map<std::string, double> best;

inline void keep(const std::string &name, double ms)
{
    auto it = best.find(name);
    if (it == best.end() || ms < it->second)
        best[name] = ms;
}

// Ratios of rounds in which the program and then its floor ran one right after the other, so a
// stretch in which the machine is slower weighs on both; the verdict is their median.
inline std::map<std::string, std::vector<double>> &rounds()
{
    static std::map<std::string, std::vector<double>> kept;
    return kept;
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The median of the rounds' ratios under `name`, with their range, beside the goal `limit` (none
// when 0).
inline void printRounds(const char *what, const std::string &name, double limit)
{
    const std::vector<double> &v = rounds()[name];
    if (v.empty())
        return;
    const auto [low, high] = std::minmax_element(v.begin(), v.end());
    const double m = median(v);
    std::printf("%-58s median %5.2f of %zu rounds (%.2f-%.2f)", what, m, v.size(), *low, *high);
    if (limit > 0)
        std::printf(", goal %.1f%s", limit, m <= limit ? "" : "  OVER");
    std::printf("  load %.1f\n", loadAverage());
    std::fflush(stdout);
}

} // namespace tivra::bench
