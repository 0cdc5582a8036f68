/*
 * Tests RequestCounter, which issues ten-digit request numbers from the ponteiro table and keeps
 * them ahead of the request codes already stored locally. Each test builds a fresh database in a
 * temporary installation and may seed the counter row and some request codes. It then takes
 * numbers and checks both the returned text and the stored row. Further tests hold the table's
 * lock through another TableLocks object, roll back a transaction around the counter, and start
 * three child processes of this test binary that take numbers at the same time from one file.
 */
#include "base/services.h"
#include "requests/request_counter.h"
#include "local_tables.h"

#include "data/db/database.h"
#include "data/locks/table_locks.h"
#include "child_test.h"
#include "temp_install.h"

#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

#include <cstdio>

namespace tivra {
namespace {

// Name of the environment variable through which the parent test hands the database path to each
// child process.
const char *kChildVariable = "TIVRA_COUNTER_CHILD_DB";

bool createTables(db::Connection &c, const QString &file)
{
    if (!c.open(file))
        return false;
    return test::createLocalTables(c);
}

bool run(db::Connection &c, const QString &sql, const QVariantList &values = {})
{
    db::Statement st(c, sql);
    // Stops at the first failing step, whether prepare, bind or execute.
    return st.ok() && st.bindAll(values) && st.exec();
}

QString stored(db::Connection &c)
{
    db::Statement st(c, QStringLiteral("SELECT ccdsol FROM ponteiro"));
    return st.step() == db::Statement::Step::Row ? st.value(0).toString() : QStringLiteral("<none>");
}

struct CounterInstall
{
    test::TempInstall install;
    // Declared after install, so the installation exists before its path is computed.
    QString file = install.file(QStringLiteral("tivra.db"));
    db::Connection c;
    CounterInstall() { EXPECT_TRUE(createTables(c, file)); }
};

TEST(RequestCounter, NextNumberFollowsTheCounterAndTheHighestLocalCode)
{
    struct Case
    {
        const char *name;
        QString counter;    // empty: no counter row at all
        QStringList codes;  // local request codes
        QString issued;
        QString following;
    };
    // A number is one past the larger of the counter and the numeric tail of the local codes: with
    // counter 130 and codes abcd000135 and wxyz000012, the next is 0000000136; it is written back,
    // so the one after is 0000000137.
    const Case cases[] = {
        {"fresh installation", {}, {}, "0000000001", "0000000002"},
        {"counter ahead", "0000000041", {"abcd000040"}, "0000000042", "0000000043"},
        {"local code ahead of a restored counter", "0000000130", {"abcd000135", "wxyz000012"},
         "0000000136", "0000000137"},
        {"counter equal to the highest code", "0000000135", {"abcd000135"}, "0000000136", "0000000137"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CounterInstall db;
        // Only a null counter skips the insert, so the first case has no counter row at all.
        if (!c.counter.isNull()) {
            ASSERT_TRUE(run(db.c, QStringLiteral("INSERT INTO ponteiro (ccdsol) VALUES (?)"), {c.counter}));
        }
        for (const QString &code : c.codes) {
            ASSERT_TRUE(run(db.c, QStringLiteral("INSERT INTO solicit (codigo, ccdfic) VALUES (?, '000001')"), {code}));
        }
        RequestCounter counter(db.c);
        EXPECT_EQ(counter.SOLPONTEIRO(), c.issued);
        EXPECT_EQ(stored(db.c), c.issued);
        EXPECT_EQ(counter.SOLPONTEIRO(), c.following);
        db::Statement rows(db.c, QStringLiteral("SELECT COUNT(*) FROM ponteiro"));
        ASSERT_EQ(rows.step(), db::Statement::Step::Row);
        // However many numbers are taken, ponteiro keeps a single row.
        EXPECT_EQ(rows.value(0).toInt(), 1);
    }
}

TEST(RequestCounter, HeldByAnotherStationGivesNoNumberAndAClearReason)
{
    CounterInstall db;
    TableLocks other(tableLockPath(db.file, QStringLiteral("Ponteiro")));
    ASSERT_TRUE(other.openExclusive());
    int pauses = 0;
    // The test hook replaces the pause between lock attempts, so the retries run without waiting
    // and can be counted.
    services().tests.lockPause = [&pauses](int) { ++pauses; };
    RequestCounter counter(db.c);
    EXPECT_TRUE(counter.SOLPONTEIRO().isEmpty());
    services().tests.lockPause = nullptr;
    EXPECT_EQ(pauses, 29); // 30 tries, one pause between two
    EXPECT_TRUE(counter.errorText().contains(QStringLiteral("em uso por outra estação")));
    EXPECT_EQ(stored(db.c), QStringLiteral("<none>"));

    other.releaseOpen();
    // Once the lock is released, the same counter object works again and issues the first number.
    EXPECT_EQ(counter.SOLPONTEIRO(), QStringLiteral("0000000001"));
}

TEST(RequestCounter, RolledBackWithTheSaveThatTookIt)
{
    CounterInstall db;
    RequestCounter counter(db.c);
    {
        db::Transaction save(db.c, db::TxMode::Immediate);
        ASSERT_TRUE(save.ok());
        EXPECT_EQ(counter.SOLPONTEIRO(), QStringLiteral("0000000001"));
        EXPECT_EQ(counter.SOLPONTEIRO(), QStringLiteral("0000000002"));
    } // nothing of this save was kept, so its numbers were never used
    // Numbers taken inside a transaction that ends without a commit are undone with it, so
    // 0000000001 is issued again.
    EXPECT_EQ(counter.SOLPONTEIRO(), QStringLiteral("0000000001"));
}

// One station of the test below: takes numbers and stores a request under each, the way a
// save does, and prints them.
TEST(RequestCounterChild, TakesNumbers)
{
    TIVRA_CHILD_ONLY();
    const QString file = qEnvironmentVariable(kChildVariable);
    db::Connection c;
    ASSERT_TRUE(c.open(file, 5000)); // its settings write to the file too, under contention
    RequestCounter counter(c);
    // Short pauses between lock attempts keep three children contending without long waits.
    counter.retry.pauseMs = 5;
    for (int i = 0; i < 40; ++i) {
        db::Transaction save(c, db::TxMode::Immediate);
        if (!save.ok()) {
            // A save that cannot begin is retried without counting toward the 40.
            --i;
            continue;
        }
        const QString number = counter.SOLPONTEIRO();
        ASSERT_FALSE(number.isEmpty()) << counter.errorText().toStdString();
        // Each number is stored as a request code ending in its last six digits, the same tail the
        // counter compares against.
        ASSERT_TRUE(run(c, QStringLiteral("INSERT INTO solicit (codigo, ccdfic) VALUES (?, '000001')"),
                        {QString(QStringLiteral("abcd") + number.right(6))}));
        ASSERT_TRUE(save.commit());
        // The parent collects these lines from standard output.
        std::printf("NUMBER %s\n", qPrintable(number));
    }
}

TEST(RequestCounter, SeveralStationsNeverShareANumber)
{
    CounterInstall db;
    QList<QProcess *> stations;
    for (int i = 0; i < 3; ++i) {
        auto *p = new QProcess;
        test::startChild(*p, QStringLiteral("RequestCounterChild.TakesNumbers"),
                         {{QString::fromLatin1(kChildVariable), db.file}});
        stations << p;
    }
    QStringList numbers;
    for (QProcess *p : stations) {
        // Waits up to two minutes for each child; a failing child's standard error is shown with
        // its exit code.
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        for (const QByteArray &line : p->readAllStandardOutput().split('\n'))
            if (line.startsWith("NUMBER "))
                numbers << QString::fromLatin1(line.mid(7));
        delete p;
    }
    ASSERT_EQ(numbers.size(), 120);
    // Three children of 40 numbers each give 120 numbers, all distinct, and the counter ends at
    // the last one issued.
    EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), 120);
    EXPECT_EQ(stored(db.c), QStringLiteral("0000000120"));
}

} // namespace
} // namespace tivra
