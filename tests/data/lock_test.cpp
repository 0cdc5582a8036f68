/*
 * Exercises record, table and system locking (TRAVA, DESTRAVA, NOVOAPPE, BLOQUEIASISTEMA) against
 * a competing holder. That holder is either a separate Station process driven through its input
 * and output lines, or a TableLocks or LockFile object in this process. The fixture counts every
 * retry pause in `pauses` and calls `onPause` with the running count, so tests can check how long
 * a lock waited. DialogScript states which dialog must appear and the answer it returns.
 * RecordLockTest creates table t with two rows and opens it as area T, with the cursor on record
 * 1.
 */
#include "lock_fixture.h"

#include "base/clock.h"
#include "base/pastas.h"
#include "base/services.h"
#include "data/locks/record_locks.h"
#include "data/locks/system_lock.h"
#include "data/locks/table_locks.h"
#include "data/locks/lock_file.h"

namespace tivra::test {
namespace {

class RecordLockTest : public LockFixture
{
protected:
    void SetUp() override
    {
        LockFixture::SetUp();
        exec(QStringLiteral("CREATE TABLE t (sr_recno INTEGER PRIMARY KEY, nome TEXT NOT NULL DEFAULT '');"
                            "INSERT INTO t(nome) VALUES ('a'), ('b');"));
        // The area alias is T while the SQL table is t: dialog texts name the alias, and lock
        // files are found by the table name.
        table = openTableArea(ds, QStringLiteral("T"), QStringLiteral("t"));
    }
    std::unique_ptr<TDbfDataSet> table;
};

TEST_F(RecordLockTest, AnotherStationsRecordIsRetriedThenAskedAbout)
{
    // The station runs as its own process in hold mode on record 1 and replies "locked" only once
    // it holds the lock, so the tries below cannot race it.
    Station other(QStringLiteral("hold"), ds.connection().path(), {QStringLiteral("1")});
    ASSERT_EQ(other.read(), QStringLiteral("locked"));
    ASSERT_EQ(table->RecNo(), 1);

    {   // "Não": after one series of tries, the lock is given up.
        DialogScript dialogs;
        // Answer 0 declines, so the first series of tries, with its 19 pauses, is all that runs.
        dialogs.expect(DialogKind::YesNo, QStringLiteral("Näo consegui travar o registro de T\r\ndo arquivo T."), 0);
        EXPECT_FALSE(TRAVA());
        EXPECT_EQ(pauses, 19);
    }
    {   // "Sim" starts another series; the other station lets go during it.
        pauses = 0;
        // The count restarts at zero and a series takes 19 pauses, so pause 25 is the sixth pause
        // of the series started by the Yes answer. The next try succeeds without another pause,
        // which leaves the total at 25.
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
    DESTRAVA();
}

TEST_F(RecordLockTest, OtherRecordsStayFreeAndATableLockWaitsForThem)
{
    // A TableLocks on t's lock file acts as a second station inside this process.
    TableLocks station(tableLockPath(ds.connection().path(), QStringLiteral("t")));
    ASSERT_TRUE(station.lockRecord(2));

    // With false no question is asked; "R" locks the current record, record 1, which is free, so
    // no pause is spent.
    EXPECT_TRUE(TRAVA(QStringLiteral("R"), false)); // record 1
    EXPECT_EQ(pauses, 0);
    // Without asking, a table lock gives up after a bounded wait instead of waiting for ever.
    EXPECT_FALSE(TRAVA(QStringLiteral("arquivo"), false));
    // A table lock cannot be had while record 2 is held; without asking it stops after three
    // series of 19 pauses plus 2, which is 59.
    EXPECT_EQ(pauses, 3 * 19 + 2);

    station.releaseAll();
    pauses = 0;
    // Once the station lets go, the table lock succeeds and keeps record 2 from the station until
    // DESTRAVA.
    EXPECT_TRUE(TRAVA(QStringLiteral("Ficheiro"), false));
    EXPECT_FALSE(station.lockRecord(2));
    DESTRAVA();
    EXPECT_TRUE(station.lockRecord(2));
}

TEST_F(RecordLockTest, ALockDiesWithItsProcess)
{
    {
        Station other(QStringLiteral("hold"), ds.connection().path(), {QStringLiteral("1")});
        ASSERT_EQ(other.read(), QStringLiteral("locked"));
        // A separate lock holder in this process is refused, so the station's lock is seen across
        // processes.
        EXPECT_FALSE(TableLocks(tableLockPath(ds.connection().path(), QStringLiteral("t"))).lockRecord(1));
    } // closing its input ends the station
    // The lock went away with the process, with no release call, so record 1 is taken at once.
    EXPECT_TRUE(TRAVA(QStringLiteral("R"), false));
    EXPECT_EQ(pauses, 0);
}

TEST_F(RecordLockTest, RefusedAppendGivenUpReturnsToTheRecordItLeft)
{
    TableLocks station(tableLockPath(ds.connection().path(), QStringLiteral("t")));
    // Holding the whole table makes every append below fail.
    ASSERT_TRUE(station.lockTable());
    struct Case
    {
        int startRow; // 0: at the end of the file
        qint64 expected;
    };
    // Starting from row 2, the cursor ends on record 2; starting past the end of the file (Skip(5)
    // over two rows), it ends on record 1.
    for (const Case c : {Case{2, 2}, Case{0, 1}}) {
        if (c.startRow)
            table->GoRow(c.startRow);
        else
            table->Skip(5);
        DialogScript dialogs;
        // Answer 0 gives up the append, so NOVOAPPE returns false.
        dialogs.expect(DialogKind::YesNo, QStringLiteral("Näo consegui incluir um registro em T !"), 0);
        EXPECT_FALSE(NOVOAPPE());
        EXPECT_EQ(table->RecNo(), c.expected);
    }
    // Still two rows: a refused append leaves no row behind.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM t")).toInt(), 2);
}

TEST_F(RecordLockTest, AppendWithoutAnAreaIsReportedNotFatal)
{
    // Selecting an area that was never opened leaves NOVOAPPE with no table.
    ds.workAreas().select(QStringLiteral("NADA"));
    DialogScript dialogs;
    // The failure shows as a Stop dialog and is also returned through the out-parameter.
    dialogs.expect(DialogKind::Stop, QStringLiteral("ERRO: NOVOAPPE"));
    QString fault;
    EXPECT_FALSE(NOVOAPPE(&fault));
    EXPECT_TRUE(fault.startsWith(QStringLiteral("ERRO: ")));
}

TEST_F(RecordLockTest, AppendedRecordIsCurrentAndLocked)
{
    // The new row follows the two existing ones, so it is record 3, and it stays locked until
    // DESTRAVA.
    ASSERT_TRUE(NOVOAPPE());
    EXPECT_EQ(table->RecNo(), 3);
    EXPECT_FALSE(TableLocks(tableLockPath(ds.connection().path(), QStringLiteral("t"))).lockRecord(3));
    table->FieldPut(QStringLiteral("nome"), QStringLiteral("c"));
    // DESTRAVA both writes the pending field change and frees record 3.
    DESTRAVA();
    EXPECT_EQ(value(QStringLiteral("SELECT nome FROM t WHERE sr_recno = 3")).toString(), QStringLiteral("c"));
    EXPECT_TRUE(TableLocks(tableLockPath(ds.connection().path(), QStringLiteral("t"))).lockRecord(3));
}

TEST_F(LockFixture, TwoStationsAppendingKeepEveryRecord)
{
    exec(QStringLiteral("CREATE TABLE t (sr_recno INTEGER PRIMARY KEY, nome TEXT NOT NULL DEFAULT '')"));
    // Each station appends 200 rows named with its own prefix.
    Station first(QStringLiteral("append"), ds.connection().path(), {QStringLiteral("A"), QStringLiteral("200")});
    Station second(QStringLiteral("append"), ds.connection().path(), {QStringLiteral("B"), QStringLiteral("200")});
    // Both open their table first, then append at the same time.
    ASSERT_EQ(first.read(), QStringLiteral("ready"));
    ASSERT_EQ(second.read(), QStringLiteral("ready"));
    first.send("go");
    second.send("go");
    // The timeout is in milliseconds, which allows two minutes for 200 appends.
    EXPECT_EQ(first.read(120000), QStringLiteral("done"));
    EXPECT_EQ(second.read(120000), QStringLiteral("done"));
    // A count of 400 with 400 distinct non-empty names means no append overwrote or lost another
    // station's row.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM t")).toInt(), 400);
    EXPECT_EQ(value(QStringLiteral("SELECT count(DISTINCT nome) FROM t WHERE nome <> ''")).toInt(), 400);
}

TEST_F(LockFixture, AuditStampOnlyWhereTheTableCarriesDtalter)
{
    // A fixed clock makes the expected stamp known in advance.
    services().tests.now = [] { return QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7)); };
    struct Case
    {
        const char *columns;
        bool deleting;
        const char *expected; // dtalter|horalter|__usuar__ after the release
    };
    // Only dtalter decides whether a row is stamped. With all three columns, date, time and user
    // are all written; dtalter alone gets only the date; without dtalter nothing is written even
    // though horalter and the user column exist; a release that deletes writes nothing.
    const Case cases[] = {
        {"dtalter DATE, horalter TEXT NOT NULL DEFAULT '', __usuar__ TEXT NOT NULL DEFAULT ''", false,
         "2026-03-09|14:05:07|JOANA"},
        {"dtalter DATE", false, "2026-03-09||"},
        {"horalter TEXT NOT NULL DEFAULT '', __usuar__ TEXT NOT NULL DEFAULT ''", false, "||"},
        {"dtalter DATE, horalter TEXT NOT NULL DEFAULT ''", true, "||"},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString name = QStringLiteral("a%1").arg(++n);
        exec(QStringLiteral("CREATE TABLE %1 (sr_recno INTEGER PRIMARY KEY, %2); INSERT INTO %1 DEFAULT VALUES;")
                 .arg(name, QLatin1String(c.columns)));
        auto table = openTableArea(ds, name, name);
        ASSERT_TRUE(TRAVA());
        DESTRAVA(QStringLiteral("JOANA"), c.deleting);
        QStringList got;
        for (const char *field : {"dtalter", "horalter", "__usuar__"}) {
            // A column the table lacks still gives an empty part, so the joined text always has
            // three slots, for example "date||" when only dtalter exists.
            const bool has = table->FieldPos(QLatin1String(field)) > 0;
            got << (has ? value(QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(field), name)).toString()
                        : QString());
        }
        EXPECT_EQ(got.join(u'|'), QLatin1String(c.expected)) << c.columns;
    }
    // Clearing the hook returns later tests to the real clock.
    services().tests.now = nullptr;
}

TEST_F(LockFixture, SystemLockHeldElsewhereIsRefusedAfterTenAttempts)
{
    // The other holder takes the one-byte range at offset 0 exclusively; BLOQUEIASISTEMA uses the
    // same range, as the Shared refusal further down shows.
    LockFile elsewhere(systemLockPath(QStringLiteral("desczip")));
    ASSERT_TRUE(elsewhere.tryLock(0, 1, LockFile::Kind::Exclusive));
    // A name that climbs with "../" still resolves under PATHTIV().
    EXPECT_TRUE(systemLockPath(QStringLiteral("../desczip")).startsWith(PATHTIV()));
    {
        DialogScript dialogs;
        dialogs.expect(DialogKind::Alert, QStringLiteral("Não foi possível bloquear sistema para modelos"));
        // Ten attempts with 9 pauses between them, then an alert built from the second argument.
        EXPECT_FALSE(BLOQUEIASISTEMA(QStringLiteral("desczip"), QStringLiteral("modelos")));
        EXPECT_EQ(pauses, 9);
        dialogs.expect(DialogKind::Alert, QStringLiteral("ocupado"));
        // With true the alert shows the second argument as given, with no surrounding text.
        EXPECT_FALSE(BLOQUEIASISTEMA(QStringLiteral("desczip"), QStringLiteral("ocupado"), true));
    }
    elsewhere.unlock(0, 1);
    EXPECT_TRUE(BLOQUEIASISTEMA(QStringLiteral("desczip")));
    EXPECT_FALSE(elsewhere.tryLock(0, 1, LockFile::Kind::Shared));
    // The name is matched without regard to case, so the uppercase name releases the lock taken in
    // lower case.
    DESBLOQUEIASISTEMA(QStringLiteral("DESCZIP"));
    EXPECT_TRUE(elsewhere.tryLock(0, 1, LockFile::Kind::Exclusive));
}

} // namespace
} // namespace tivra::test
