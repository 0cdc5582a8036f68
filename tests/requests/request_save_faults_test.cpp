// A save cut short by a killed process or held up by another station: the requests and the
// request in progress change together or not at all.
#include "base/application.h"
#include "base/clock.h"
#include "base/services.h"
#include "child_test.h"
#include "data/data_source.h"
#include "data/db/database.h"
#include "data/locks/lock_retry.h"
#include "dialog_script.h"
#include "fixed_clock.h"
#include "request_fixture.h"
#include "requests/request_checks.h"
#include "requests/request_sql.h"
#include "requests/request_writer.h"
#include "requests/save_plan.h"
#include "requests/t_solicitacao.h"
#include "requests/work_request.h"
#include "settle.h"
#include "ui/grid/t_db_browse.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>

#include <csignal>
#include <iostream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace tivra {
namespace {
using test::settle;
using test::FixedClock;

const QString S1 = QStringLiteral("000001");
const QString S2 = QStringLiteral("000002");
const char *kKilledInstall = "TIVRA_SAVE_KILLED_INSTALL";
const char *kLockingDatabase = "TIVRA_SAVE_LOCKING_DB";

EntryRow row(const char *item, const char *product, double price, QHash<QString, int> quantities)
{
    EntryRow r;
    r.agenda = QStringLiteral("PAUTA01");
    r.item = QString::fromLatin1(item);
    r.product = QString::fromLatin1(product);
    r.unit = QStringLiteral("001");
    r.description = QStringLiteral("Produto ") + r.item;
    r.price = price;
    r.quantities = std::move(quantities);
    return r;
}

// Two rows in progress, both stores with a quantity: a save makes one request per store.
void fillRequestInProgress(db::Connection &c)
{
    WorkRequest work(c);
    ASSERT_TRUE(work.adoptStores({S2, S1}));
    EntryRow beans = row("I2", "0000002", 5.5, {{S2, 3}, {S1, 5}});
    EntryRow oil = row("I3", "0000003", 7.25, {{S1, 2}});
    ASSERT_TRUE(work.save(beans));
    ASSERT_TRUE(work.save(oil));
}

template <typename T>
T *child(QWidget &window, const char *name)
{
    T *found = window.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Store 000001's first save of the agenda announces its pre-approved rice: go on.
void expectPreApprovedPreview(test::DialogScript &dialogs)
{
    dialogs.expectWindow(QStringLiteral("TMostraErrosPreDef"), [](QDialog &d) {
        d.show();
        child<QPushButton>(d, "btnContinua")->click();
        return d.result();
    });
}

std::unique_ptr<TSolicitacao> openEntry(TBQSADSDataSource &ds)
{
    auto w = std::make_unique<TSolicitacao>(ds);
    w->cID = QStringLiteral("001");
    w->show();
    settle();
    return w;
}

// What the entry window shows of the request in progress.
struct Shown
{
    int rows;
    QString items;
    bool savable;
};

Shown shown(TSolicitacao &w)
{
    return {child<TDBBrowse>(w, "oBrwSol")->model()->rowCount(), child<QLabel>(w, "lbQtdeItems")->text(),
            child<QPushButton>(w, "btnGravar")->isEnabled()};
}

// The database as the stations left it: requests per store, items, rows in progress, counter.
struct Saved
{
    int requests;
    int stores;
    int items;
    int inProgress;
    QString counter;
};

Saved saved(test::RequestInstall &db)
{
    return {db.value(QStringLiteral("SELECT COUNT(*) FROM solicit")).toInt(),
            db.value(QStringLiteral("SELECT COUNT(DISTINCT ccdfic) FROM solicit")).toInt(),
            db.value(QStringLiteral("SELECT COUNT(*) FROM itemsol")).toInt(),
            db.value(QStringLiteral("SELECT COUNT(*) FROM tmpsol")).toInt(),
            db.value(QStringLiteral("SELECT ccdsol FROM ponteiro")).toString().trimmed()};
}

// Both stores' requests with their items, and nothing left in progress.
void expectSavedWhole(const Saved &after)
{
    EXPECT_EQ(after.requests, 2);
    EXPECT_EQ(after.stores, 2);
    EXPECT_EQ(after.items, 3);
    EXPECT_EQ(after.inProgress, 0);
}

// Nothing written, the counter untouched and the rows still in progress.
void expectNothingSaved(const Saved &after)
{
    EXPECT_EQ(after.requests, 0);
    EXPECT_EQ(after.items, 0);
    EXPECT_EQ(after.inProgress, 2);
    EXPECT_EQ(after.counter, QString());
}

struct AcceptingSender
{
    AcceptingSender()
    {
        services().requestSender = [this](QWidget *) {
            ++calls;
            return true;
        };
    }
    ~AcceptingSender() { services().requestSender = nullptr; }
    int calls = 0;
};

// Another station: this test program started again, speaking in lines that start with "@@ ".
class Station
{
public:
    Station(const char *variable, const QString &value, const char *test)
    {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        test::startChild(process_, QString::fromLatin1(test), {{QString::fromLatin1(variable), value}});
    }
    ~Station()
    {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(30000))
            process_.kill();
    }
    void send(const char *line) { process_.write(QByteArray(line) + '\n'); }
    // The next line the station said; empty when it said nothing more.
    QString read()
    {
        for (;;) {
            while (process_.canReadLine()) {
                const QString line = QString::fromUtf8(process_.readLine()).trimmed();
                if (line.startsWith(QStringLiteral("@@ ")))
                    return line.mid(3);
            }
            if (!process_.waitForReadyRead(60000))
                return {};
        }
    }
    QProcess &process() { return process_; }

private:
    QProcess process_;
};

void say(const char *line) { std::cout << "\n@@ " << line << std::endl; }

// The station that is killed: saves the request in progress through the entry window and is
// killed the moment the save has committed.
TEST(RequestSaveStation, KilledRightAfterTheCommit)
{
    TIVRA_CHILD_ONLY();
    const QString install = qEnvironmentVariable(kKilledInstall);
    TApplication app(install);
    TBQSADSDataSource ds;
    ASSERT_TRUE(ds.Connect(QDir(install).filePath(QStringLiteral("tivra.db"))));
    FixedClock fixed;
    test::DialogScript dialogs;
    AcceptingSender sender;
    services().tests.afterSaveCommit = [] { std::raise(SIGKILL); };
    auto w = openEntry(ds);
    ASSERT_EQ(shown(*w).rows, 2);
    expectPreApprovedPreview(dialogs);
    child<QPushButton>(*w, "btnGravar")->click();
    ADD_FAILURE() << "the save never committed";
}

// The station that holds the database: "lock" takes the write lock, "read" stays in the middle of
// a read (which keeps any other station from committing), "release" ends either.
TEST(RequestSaveStation, HoldsTheDatabase)
{
    TIVRA_CHILD_ONLY();
    const QString file = qEnvironmentVariable(kLockingDatabase);
    db::Connection c;
    ASSERT_TRUE(c.open(file, 5000));
    std::optional<db::Transaction> held;
    say("ready");
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "lock") {
            held.emplace(c, db::TxMode::Immediate);
            say(held->ok() ? "locked" : "busy");
        } else if (line == "read") {
            held.emplace(c, db::TxMode::Deferred);
            const bool reading = held->ok() && requests_sql::value(c, QStringLiteral("SELECT COUNT(*) FROM tmpsol")).isValid();
            say(reading ? "reading" : "busy");
        } else if (line == "release") {
            held.reset();
            say("released");
        }
    }
}

TEST(RequestSaveFaults, KilledRightAfterTheCommitLeavesOneRequestPerStoreAndNothingInProgress)
{
    test::RequestInstall db;
    fillRequestInProgress(db.c());
    {
        Station killed(kKilledInstall, db.install.path(), "RequestSaveStation.KilledRightAfterTheCommit");
        ASSERT_TRUE(killed.process().waitForFinished(60000));
        ASSERT_EQ(killed.process().exitStatus(), QProcess::CrashExit)
            << "the station was to be killed: " << killed.process().readAllStandardOutput().toStdString();
    }
    // Reopened: the requests are there, the rows they came from are not.
    const Saved after = saved(db);
    expectSavedWhole(after);
    EXPECT_EQ(after.counter, QStringLiteral("0000000002"));

    FixedClock fixed;
    test::DialogScript dialogs;
    AcceptingSender sender;
    auto w = openEntry(db.ds);
    EXPECT_EQ(shown(*w).rows, 0);
    EXPECT_FALSE(shown(*w).savable);
    w->GravaSolicitacaoClick(); // saving again makes nothing new
    EXPECT_EQ(saved(db).requests, 2);
    EXPECT_EQ(saved(db).items, 3);
    EXPECT_EQ(sender.calls, 0);
}

// Another station holding the database while the save runs: the write lock keeps the save from
// starting, a read keeps it from committing. Either way nothing is written and nothing lost.
TEST(RequestSaveFaults, AStationHoldingTheDatabaseThroughoutFailsTheWholeSave)
{
    for (const auto &[command, answer] : {std::pair{"lock", "locked"}, std::pair{"read", "reading"}}) {
        SCOPED_TRACE(command);
        test::RequestInstall db;
        fillRequestInProgress(db.c());
        Station other(kLockingDatabase, db.install.file(QStringLiteral("tivra.db")),
                      "RequestSaveStation.HoldsTheDatabase");
        ASSERT_EQ(other.read(), QStringLiteral("ready"));
        other.send(command);
        ASSERT_EQ(other.read(), QString::fromLatin1(answer));

        FixedClock fixed;
        test::DialogScript dialogs;
        AcceptingSender sender;
        services().tests.lockPause = [](int) {};
        auto w = openEntry(db.ds);
        expectPreApprovedPreview(dialogs);
        dialogs.expect(DialogKind::Alert, QStringLiteral("em uso por outra estação: nada foi gravado"));
        child<QPushButton>(*w, "btnGravar")->click();
        Saved after = saved(db);
        expectNothingSaved(after);
        EXPECT_EQ(sender.calls, 0);
        // The window still shows the rows, ready to be saved again.
        EXPECT_EQ(shown(*w).rows, 2);
        EXPECT_EQ(shown(*w).items, QStringLiteral("2"));
        EXPECT_TRUE(shown(*w).savable);

        other.send("release");
        ASSERT_EQ(other.read(), QStringLiteral("released"));
        expectPreApprovedPreview(dialogs);
        child<QPushButton>(*w, "btnGravar")->click();
        after = saved(db);
        expectSavedWhole(after);
        EXPECT_EQ(sender.calls, 1);
        EXPECT_EQ(shown(*w).rows, 0);
        EXPECT_FALSE(shown(*w).savable);
        services().tests.lockPause = nullptr;
    }
}

// The moment another station takes the write lock right after the commit: nothing of the save
// is left to do by then.
TEST(RequestSaveFaults, AStationTakingTheWriteLockRightAfterTheCommitFindsTheSaveWhole)
{
    test::RequestInstall db;
    fillRequestInProgress(db.c());
    Station other(kLockingDatabase, db.install.file(QStringLiteral("tivra.db")),
                  "RequestSaveStation.HoldsTheDatabase");
    ASSERT_EQ(other.read(), QStringLiteral("ready"));

    FixedClock fixed;
    test::DialogScript dialogs;
    AcceptingSender sender;
    auto w = openEntry(db.ds);
    int commits = 0;
    services().tests.afterSaveCommit = [&] {
        ++commits;
        other.send("lock");
        EXPECT_EQ(other.read(), QStringLiteral("locked"));
    };
    expectPreApprovedPreview(dialogs);
    child<QPushButton>(*w, "btnGravar")->click();
    services().tests.afterSaveCommit = nullptr;
    EXPECT_EQ(commits, 1);
    const Saved after = saved(db);
    expectSavedWhole(after);
    EXPECT_EQ(sender.calls, 1);
    EXPECT_EQ(shown(*w).rows, 0);
    EXPECT_EQ(shown(*w).items, QStringLiteral("0"));
    EXPECT_FALSE(shown(*w).savable);

    other.send("release");
    ASSERT_EQ(other.read(), QStringLiteral("released"));
    w->GravaSolicitacaoClick(); // nothing in progress: nothing new
    EXPECT_EQ(saved(db).requests, 2);
}

// A failure at any step of the save, the removal of the rows in progress included, leaves the
// database as it was and the rows to be saved again.
TEST(RequestSaveFaults, AFailureAtAnyStepWritesNothingAndKeepsTheRows)
{
    struct Case
    {
        const char *name;
        const char *trigger;
    };
    const Case cases[] = {
        {"second store's header", "CREATE TRIGGER refuse AFTER INSERT ON solicit WHEN NEW.ccdfic = '000001' "
                                  "BEGIN SELECT RAISE(ABORT, 'disco cheio'); END"},
        {"an item", "CREATE TRIGGER refuse AFTER INSERT ON itemsol WHEN NEW.codlprom = 'I3' "
                    "BEGIN SELECT RAISE(ABORT, 'disco cheio'); END"},
        {"removing the rows in progress", "CREATE TRIGGER refuse BEFORE DELETE ON tmpsol "
                                          "BEGIN SELECT RAISE(ABORT, 'disco cheio'); END"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::RequestInstall db;
        fillRequestInProgress(db.c());
        db.sql({QString::fromLatin1(c.trigger)});
        WorkRequest work(db.c());
        ASSERT_TRUE(work.adoptStores({S2, S1}));
        const QList<EntryRow> rows = work.rows();
        QRandomGenerator random(5);
        const WriteOutcome outcome =
            writeRequests(db.c(), rows, planSave(rows, {S2, S1}, preApprovedLookup(db.c())),
                          QStringLiteral("PAUTA01"), QDateTime::currentDateTime(), random);
        EXPECT_FALSE(outcome.lGravou);
        EXPECT_TRUE(outcome.error.contains(QStringLiteral("disco cheio"))) << outcome.error.toStdString();
        EXPECT_TRUE(outcome.codes.isEmpty());
        const Saved after = saved(db);
        expectNothingSaved(after);

        db.sql({"DROP TRIGGER refuse"});
        ASSERT_TRUE(writeRequests(db.c(), rows, planSave(rows, {S2, S1}, preApprovedLookup(db.c())),
                                  QStringLiteral("PAUTA01"), QDateTime::currentDateTime(), random)
                        .lGravou);
        EXPECT_EQ(saved(db).requests, 2);
        EXPECT_EQ(saved(db).inProgress, 0);
    }
}

} // namespace
} // namespace tivra
