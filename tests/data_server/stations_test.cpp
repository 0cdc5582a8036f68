// Two stations, each a program process with its own program folder, on one server: requests
// saved at the same moment and a record one of them holds.
#include "base/application.h"
#include "base/dialogs_script.h"
#include "base/services.h"
#include "child_station.h"
#include "data/catalogue/local_catalogue.h"
#include "data/data_source.h"
#include "data/locks/record_locks.h"
#include "data/structure/chk_stru.h"
#include "data/structure/held_table.h"
#include "data/table_data_set.h"
#include "dialog_script.h"
#include "requests/request_counter.h"
#include "server_fixture.h"
#include "temp_install.h"

#include <QSet>

#include <iostream>
#include <memory>
#include <string>

namespace tivra::test {
namespace {

void say(const QString &line) { std::cout << "\n@@ " << line.toStdString() << std::endl; }

// Only host, port, database, user and password travel, one per line in the order `unpacked` reads
// them back; a value holding a newline would shift every field after it.
QString packed(const db::ServerSettings &s)
{
    return QStringList{s.host, QString::number(s.port), s.database, s.user, s.password}.join(u'\n');
}

// A missing part reads as an empty string, so a short text gives empty fields and port 0.
db::ServerSettings unpacked(const QString &text)
{
    const QStringList parts = text.split(u'\n');
    db::ServerSettings s;
    s.host = parts.value(0);
    s.port = parts.value(1).toInt();
    s.database = parts.value(2);
    s.user = parts.value(3);
    s.password = parts.value(4);
    return s;
}

// The cursor opens `solicit` under the alias "S", and that area is then selected. The caller owns
// the returned cursor and must keep it alive while it goes to records and locks them.
std::unique_ptr<TDbfDataSet> openRequests(TBQSADSDataSource &ds)
{
    auto cursor = std::make_unique<TDbfDataSet>(&ds, QStringLiteral("solicit"), QStringLiteral("S"));
    cursor->Open();
    ds.workAreas().select(QStringLiteral("S"));
    return cursor;
}

// A request saved as the request entry saves one: its number and its row in one transaction.
QString saveRequest(db::Connection &c, const QString &store)
{
    // The number taken from the counter and the row that uses it sit in one transaction. A failed
    // step returns before `commit`. Failures come back as text starting "failed", which callers
    // test with `startsWith`; a good result is the zero-padded code, e.g. "0000000001".
    db::Transaction tx(c);
    RequestCounter counter(c);
    const QString code = counter.SOLPONTEIRO();
    if (code.isEmpty())
        return QStringLiteral("failed ") + counter.errorText();
    db::Statement add(c, QStringLiteral("INSERT INTO solicit (codigo, ccdfic) VALUES (?1, ?2)"));
    if (!add.ok() || !add.bindAll({code, store}) || !add.exec() || !tx.commit())
        return QStringLiteral("failed ") + c.lastError().message;
    return code;
}

// The other station: this test program run again, in a program folder of its own.
TEST(StationChild, Run)
{
    // `Station` sets the mode, server and arguments in the environment. The arguments are split on
    // commas, so no single argument may hold one.
    TIVRA_CHILD_ONLY();
    const QString mode = QString::fromLocal8Bit(qgetenv("TIVRA_STATION_MODE"));
    const QStringList args = QString::fromLocal8Bit(qgetenv("TIVRA_STATION_ARGS")).split(u',');
    TempInstall folder;
    TApplication app(folder.path());
    ScriptedDialogs dialogs([](const QString &message) { say(QStringLiteral("dialog ") + message); });
    TBQSADSDataSource ds;
    ASSERT_TRUE(ds.Connect(unpacked(QString::fromLocal8Bit(qgetenv("TIVRA_STATION_SERVER")))))
        << ds.GetError().toStdString();
    // This is set before any data-set or lock call below and cleared before `ds` goes out of
    // scope, so it never points at a destroyed source.
    services().mainDataSource = &ds;
    // Hold mode locks record `args[0]` with `TRAVA("R", false)`, reports the result, then blocks
    // on stdin. The lock stays held until the parent sends any line.
    if (mode == QStringLiteral("hold")) {
        auto requests = openRequests(ds);
        requests->DbGoto(args.value(0).toLongLong());
        say(TRAVA(QStringLiteral("R"), false) ? QStringLiteral("locked") : QStringLiteral("refused"));
        std::string line;
        std::getline(std::cin, line);
        DESTRAVA();
        say(QStringLiteral("released"));
    } else if (mode == QStringLiteral("requests")) {
        say(QStringLiteral("ready"));
        std::string line;
        std::getline(std::cin, line);
        QStringList codes;
        for (int i = 0; i < args.value(1).toInt(); ++i) {
            const QString code = saveRequest(ds.connection(), args.value(0));
            if (code.startsWith(QStringLiteral("failed"))) {
                say(code);
                break;
            }
            codes << code;
        }
        say(QStringLiteral("codes ") + codes.join(u' '));
    }
    services().mainDataSource = nullptr;
}

class Station : public ChildStation
{
public:
    // This runs this test program's `StationChild.Run` with the mode, the packed server settings
    // and the comma-joined arguments as its environment.
    Station(const QString &mode, const db::ServerSettings &server, const QStringList &args = {})
        : ChildStation(QStringLiteral("StationChild.Run"), {{QStringLiteral("TIVRA_STATION_MODE"), mode},
                                                             {QStringLiteral("TIVRA_STATION_SERVER"), packed(server)},
                                                             {QStringLiteral("TIVRA_STATION_ARGS"), args.join(u',')}})
    {
    }
};

class StationsTest : public ::testing::Test
{
protected:
    // A child run skips this fixture, so only the parent sets up the database. The structure check
    // gives the fresh database its tables, and the pause hook counts every lock pause and hands
    // the count to `onPause`.
    void SetUp() override
    {
        if (runningAsChild())
            GTEST_SKIP();
        ASSERT_TRUE(MariaDbPeer::shared().ok()) << MariaDbPeer::shared().error().toStdString();
        server = freshServerDatabase();
        ASSERT_TRUE(ds.Connect(server)) << ds.GetError().toStdString();
        TChkStru chk;
        declareLocalTables(chk);
        chk.alert = [](const QString &text, const QString &) { ADD_FAILURE() << text.toStdString(); };
        ASSERT_TRUE(chk.CHKSTT(ds.connection()));
        services().mainDataSource = &ds;
        services().tests.lockPause = [this](int) {
            ++pauses;
            if (onPause)
                onPause(pauses);
        };
    }
    // The hooks are cleared because `ds` and this fixture, which the lambda captures, are
    // destroyed after the test.
    void TearDown() override
    {
        services().tests.lockPause = nullptr;
        services().mainDataSource = nullptr;
    }
    QVariant value(const QString &sql) { return ds.QueryValue(sql); }

    // Members are built in declaration order, so `dir` exists before `app` takes its path.
    TempInstall dir;
    TApplication app{dir.path()};
    db::ServerSettings server;
    TBQSADSDataSource ds;
    int pauses = 0;
    std::function<void(int)> onPause;
};

TEST_F(StationsTest, RequestsSavedAtTheSameMomentGetNumbersOfTheirOwn)
{
    // This first request takes number 1. With 40 more from each child, solicit holds 81 rows and
    // the counter ends at "0000000081".
    ASSERT_EQ(saveRequest(ds.connection(), QStringLiteral("000100")), QStringLiteral("0000000001"));
    constexpr int kEach = 40;
    Station first(QStringLiteral("requests"), server, {QStringLiteral("000101"), QString::number(kEach)});
    Station second(QStringLiteral("requests"), server, {QStringLiteral("000102"), QString::number(kEach)});
    ASSERT_EQ(first.read(), QStringLiteral("ready"));
    ASSERT_EQ(second.read(), QStringLiteral("ready"));
    first.send("go");
    second.send("go");
    const QString a = first.read(120000), b = second.read(120000);
    ASSERT_TRUE(a.startsWith(QStringLiteral("codes "))) << a.toStdString();
    ASSERT_TRUE(b.startsWith(QStringLiteral("codes "))) << b.toStdString();
    // `mid(6)` drops the "codes " prefix from each child's report.
    QStringList codes = a.mid(6).split(u' ') + b.mid(6).split(u' ');
    EXPECT_EQ(codes.size(), 2 * kEach);
    EXPECT_EQ(QSet<QString>(codes.begin(), codes.end()).size(), 2 * kEach) << "no number given twice";
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM solicit")).toInt(), 2 * kEach + 1) << "nothing lost";
    EXPECT_EQ(value(QStringLiteral("SELECT count(DISTINCT codigo) FROM solicit")).toInt(), 2 * kEach + 1);
    EXPECT_EQ(value(QStringLiteral("SELECT ccdsol FROM ponteiro")).toString(),
              QString::number(2 * kEach + 1).rightJustified(10, u'0'));
}

TEST_F(StationsTest, ARecordAnotherStationHoldsIsRetriedThenAskedAbout)
{
    ASSERT_FALSE(saveRequest(ds.connection(), QStringLiteral("000101")).startsWith(QStringLiteral("failed")));
    ASSERT_FALSE(saveRequest(ds.connection(), QStringLiteral("000102")).startsWith(QStringLiteral("failed")));
    // The lowest record number is the first request saved, which the other station then holds.
    const qint64 held = value(QStringLiteral("SELECT MIN(sr_recno) FROM solicit")).toLongLong();
    Station other(QStringLiteral("hold"), server, {QString::number(held)});
    ASSERT_EQ(other.read(), QStringLiteral("locked"));
    auto requests = openRequests(ds);
    ASSERT_TRUE(requests->DbGoto(held));
    {   // "Não": after one series of tries, the lock is given up.
        DialogScript dialogs;
        dialogs.expect(DialogKind::YesNo, QStringLiteral("travar o registro"), 0);
        // A "Não" answer (0) to the question ends the lock attempt; the one series of tries before
        // it pauses 19 times.
        EXPECT_FALSE(TRAVA());
        EXPECT_EQ(pauses, 19);
    }
    {   // Another record of the table stays free.
        ASSERT_TRUE(requests->DbGoto(held + 1));
        pauses = 0;
        // A free record locks on the first try, so no pause is counted.
        EXPECT_TRUE(TRAVA(QStringLiteral("R"), false));
        EXPECT_EQ(pauses, 0);
        DESTRAVA();
    }
    {   // "Sim" starts another series; the other station lets go during it.
        ASSERT_TRUE(requests->DbGoto(held));
        pauses = 0;
        // `pauses` was reset, so 25 counts both series: the first series' 19 pauses, then the
        // "Sim" answer, then 6 more. The hold is released during the 25th pause, and the next try
        // succeeds.
        onPause = [&](int n) {
            if (n == 25) {
                other.send("release");
                ASSERT_EQ(other.read(), QStringLiteral("released"));
            }
        };
        DialogScript dialogs;
        dialogs.expect(DialogKind::YesNo, QStringLiteral("Tenta novamente?"), 1);
        EXPECT_TRUE(TRAVA(QStringLiteral("x")));
        EXPECT_EQ(pauses, 25);
    }
    // This releases the lock taken by the last `TRAVA`.
    DESTRAVA();
}

// A table another station holds keeps its shape: the check tries a few times, says so, and
// changes it at a start that finds it free.
TEST_F(StationsTest, TheStructureCheckLeavesATableAnotherStationHoldsForTheNextStart)
{
    ASSERT_FALSE(saveRequest(ds.connection(), QStringLiteral("000101")).startsWith(QStringLiteral("failed")));
    const qint64 held = value(QStringLiteral("SELECT MIN(sr_recno) FROM solicit")).toLongLong();
    // The dropped column gives the check a table whose shape differs from the declared one, so it
    // has a change to make.
    ASSERT_TRUE(MariaDbPeer::shared().sql(QStringLiteral("ALTER TABLE solicit DROP COLUMN situacao;"), nullptr,
                                          server.database));
    const QString hasColumn = QStringLiteral("SELECT COUNT(*) FROM information_schema.columns WHERE table_schema = "
                                             "DATABASE() AND table_name = 'solicit' AND column_name = 'situacao'");
    TChkStru chk;
    declareLocalTables(chk);
    QStringList alerts;
    chk.alert = [&](const QString &text, const QString &) { alerts << text; };
    {
        Station other(QStringLiteral("hold"), server, {QString::number(held)});
        ASSERT_EQ(other.read(), QStringLiteral("locked"));
        EXPECT_EQ(chk.ChkStruct(ds.connection(), *chk.Find(QStringLiteral("solicit"))), TChkStru::Outcome::Skipped);
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_TRUE(alerts[0].contains(QStringLiteral("em uso por outra estação"))) << alerts[0].toStdString();
        // The check makes `kHeldTableTries` tries with one pause between each pair of tries.
        EXPECT_EQ(pauses, kHeldTableTries - 1);
        EXPECT_EQ(value(hasColumn).toInt(), 0) << "the table was changed";
        other.send("release");
        ASSERT_EQ(other.read(), QStringLiteral("released"));
    } // the other station ends
    alerts.clear();
    // With no holder, the table is rebuilt and the dropped column comes back.
    EXPECT_EQ(chk.ChkStruct(ds.connection(), *chk.Find(QStringLiteral("solicit"))), TChkStru::Outcome::Rebuilt);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u'|').toStdString();
    EXPECT_EQ(value(hasColumn).toInt(), 1);
}

// A session still in a transaction over the table (a report reading it) holds the server's own
// lock on its shape: the change waits for it only so long, then leaves the table as it was.
TEST_F(StationsTest, TheStructureChangeWaitsForATableInUseOnlySoLong)
{
    ASSERT_TRUE(MariaDbPeer::shared().sql(QStringLiteral("ALTER TABLE solicit DROP COLUMN situacao;"), nullptr,
                                          server.database));
    db::Connection reader;
    ASSERT_TRUE(reader.open(server));
    // The open transaction that has read `solicit` keeps the server's lock on the table's shape
    // after `reset`, until the `rollback` below.
    ASSERT_TRUE(reader.begin());
    db::Statement read(reader, QStringLiteral("SELECT COUNT(*) FROM solicit"));
    ASSERT_EQ(read.step(), db::Statement::Step::Row);
    read.reset();
    TChkStru chk;
    declareLocalTables(chk);
    QStringList alerts;
    chk.alert = [&](const QString &text, const QString &) { alerts << text; };
    EXPECT_EQ(chk.ChkStruct(ds.connection(), *chk.Find(QStringLiteral("solicit"))), TChkStru::Outcome::Skipped);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].contains(QStringLiteral("em uso por outra estação"))) << alerts[0].toStdString();
    EXPECT_TRUE(reader.rollback());
}

} // namespace
} // namespace tivra::test
