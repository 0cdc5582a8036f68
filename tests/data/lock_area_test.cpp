/*
 * Drives the script-callable lock and work-area functions by name against a three-row table t.
 * Each test opens t as an area and calls functions through FunctionRegistry. A separate TableLocks
 * on the same lock path stands in for another station. The tests cover FIELDREPLACE checks and
 * lock refusal, moving and closing areas by alias, OPEN_TB/CLOSE_TB per owner object, COPIACAMPOS,
 * and shared versus exclusive opens.
 */
#include "lock_fixture.h"

#include "base/function_registry.h"
#include "data/locks/lock_functions.h"
#include "data/locks/open_tb.h"
#include "data/locks/record_locks.h"
#include "data/locks/table_locks.h"
#include "data/tsql_query.h"

namespace tivra::test {
namespace {

class LockAreaTest : public LockFixture
{
protected:
    void SetUp() override
    {
        LockFixture::SetUp();
        // With sr_recno as INTEGER PRIMARY KEY, the rows get record numbers 1, 2 and 3 in insert
        // order, and the tests rely on record 1 holding 'a'.
        exec(QStringLiteral("CREATE TABLE t (sr_recno INTEGER PRIMARY KEY, nome TEXT NOT NULL DEFAULT '');"
                            "INSERT INTO t(nome) VALUES ('a'), ('b'), ('c');"));
        registerLockFunctions();
    }
    Value call(const char *name, const Args &args = {})
    {
        // The name is taken as Latin-1, and the arguments go to the registry unchanged.
        return FunctionRegistry::instance().call(QString::fromLatin1(name), args);
    }
};

TEST_F(LockAreaTest, FieldReplaceChecksAliasAndFieldAndHonoursTheLock)
{
    auto table = openTableArea(ds, QStringLiteral("T"), QStringLiteral("t"));
    {
        // Each expected alert is queued before the call that raises it.
        DialogScript dialogs;
        dialogs.expect(DialogKind::Alert, QStringLiteral("Nome da área não encontrado"));
        // An unknown alias yields empty text and the alert.
        EXPECT_EQ(call("FIELDREPLACE", {"FALTA", "nome", "x"}).toText(), QString());
        dialogs.expect(DialogKind::Alert, QStringLiteral("Campo não encontrado"));
        // A field name that is no column is refused with an alert, and the update at the next step
        // shows t is still there.
        EXPECT_EQ(call("FIELDREPLACE", {"T", "nada; DROP TABLE t", "x"}).toText(), QString());
    }
    // Alias and field match regardless of case. The call returns the new value and writes it to
    // the current record, 1.
    EXPECT_EQ(call("FIELDREPLACE", {"t", "NOME", "z"}).toText(), QStringLiteral("z"));
    EXPECT_EQ(value(QStringLiteral("SELECT nome FROM t WHERE sr_recno = 1")).toString(), QStringLiteral("z"));

    TableLocks station(tableLockPath(ds.connection().path(), QStringLiteral("t")));
    // Record 1 is now held by another station.
    ASSERT_TRUE(station.lockRecord(1));
    DialogScript dialogs;
    // The lock question is answered with 0, and the call then returns the stored "z" and writes
    // nothing.
    dialogs.expect(DialogKind::YesNo, QStringLiteral("Näo consegui travar o registro de T"), 0);
    EXPECT_EQ(call("FIELDREPLACE", {"T", "nome", "w"}).toText(), QStringLiteral("z"));
    EXPECT_EQ(value(QStringLiteral("SELECT nome FROM t WHERE sr_recno = 1")).toString(), QStringLiteral("z"));
}

TEST_F(LockAreaTest, AreasMoveAndCloseByAlias)
{
    auto table = openTableArea(ds, QStringLiteral("T"), QStringLiteral("t"));
    // Moving 2 from record 1 lands on record 3 and returns the count moved.
    EXPECT_EQ(call("CSKIP", {"T", 2}).toNumber(), 2);
    EXPECT_EQ(table->RecNo(), 3);
    EXPECT_EQ(call("CGOTOP", {"t"}).toNumber(), 1);
    // An unknown alias moves nothing and returns 0.
    EXPECT_EQ(call("CSKIP", {"NADA", 1}).toNumber(), 0);
    // The record lock taken here must be let go by CLOSEAREA, which is checked below.
    ASSERT_TRUE(TRAVA());
    call("CLOSEAREA", {"T"});
    EXPECT_FALSE(ds.workAreas().isOpen(QStringLiteral("T")));
    EXPECT_FALSE(table->IsOpen());
    // Closing the area let its locks go.
    EXPECT_TRUE(TableLocks(tableLockPath(ds.connection().path(), QStringLiteral("t"))).lockRecord(1));
}

TEST_F(LockAreaTest, OpenTbOpensAndCloseTbForgetsOnlyThatWindowsDataSets)
{
    // OPEN_TB and CLOSE_TB act on the data sets parented to the object they get, so other's data
    // set is a control.
    QObject window, other;
    auto *first = new TDbfDataSet(&ds, QStringLiteral("t"), QStringLiteral("T1"), &window);
    auto *second = new TDbfDataSet(&ds, QStringLiteral("t"), QStringLiteral("T2"), &window);
    auto *unset = new TSQLQuery(&ds, &window); // no statement yet: left closed
    auto *foreign = new TDbfDataSet(&ds, QStringLiteral("t"), QStringLiteral("T3"), &other);
    // Counts are measured from before, since earlier tests may have left data sets opened.
    const int before = openedDataSetCount();
    ASSERT_TRUE(OPEN_TB(&window));
    ASSERT_TRUE(OPEN_TB(&other));
    EXPECT_TRUE(first->IsOpen() && second->IsOpen());
    EXPECT_FALSE(unset->IsOpen());
    // Three opened: first, second and foreign. The statement-less query is skipped without making
    // OPEN_TB fail.
    EXPECT_EQ(openedDataSetCount(), before + 3);

    EXPECT_TRUE(CLOSE_TB(&window));
    EXPECT_FALSE(first->IsOpen() || second->IsOpen());
    EXPECT_TRUE(foreign->IsOpen());
    // Only window's two were closed, so one above the baseline remains.
    EXPECT_EQ(openedDataSetCount(), before + 1);
    CLOSE_TB(&other);

    QObject broken;
    // A data set on a missing table makes OPEN_TB fail, and the one created after it is left
    // closed.
    new TDbfDataSet(&ds, QStringLiteral("nao_existe"), QStringLiteral("X"), &broken);
    auto *after = new TDbfDataSet(&ds, QStringLiteral("t"), QStringLiteral("T4"), &broken);
    EXPECT_FALSE(OPEN_TB(&broken));
    EXPECT_FALSE(after->IsOpen());
}

TEST_F(LockAreaTest, CopyFieldsTakesStoredOrBufferedValues)
{
    exec(QStringLiteral("CREATE TABLE u (sr_recno INTEGER PRIMARY KEY, nome TEXT NOT NULL DEFAULT '', "
                        "extra TEXT NOT NULL DEFAULT ''); INSERT INTO u(nome, extra) VALUES ('b', 'e');"));
    struct Case
    {
        bool fromBuffer;
        bool onlyChanged;
        const char *nome;
        bool modified;
    };
    // Case 1 copies the stored "a" and marks the field modified. Case 2 copies the buffered
    // "editado". Case 3 has source and target both holding "b", so nothing is marked.
    for (const Case c : {Case{false, false, "a", true}, Case{true, false, "editado", true}, Case{false, true, "b", false}}) {
        TDbfDataSet source(&ds, QStringLiteral("t"), QStringLiteral("S"));
        TDbfDataSet target(&ds, QStringLiteral("u"), QStringLiteral("D"));
        ASSERT_TRUE(source.Open() && target.Open());
        if (c.onlyChanged)
            source.Skip(1); // "b", as the target holds
        // The edit lives only in the source buffer, so the stored value still differs from it.
        source.FieldPut(QStringLiteral("nome"), QStringLiteral("editado"));
        target.Edit();
        COPIACAMPOS(source, target, c.fromBuffer, c.onlyChanged);
        EXPECT_EQ(target.FieldGet(QStringLiteral("nome")).toString(), QLatin1String(c.nome));
        EXPECT_EQ(target.FieldModified(target.FieldPos(QStringLiteral("nome"))), c.modified);
        // extra has no source column and keeps its value.
        EXPECT_EQ(target.FieldGet(QStringLiteral("extra")).toString(), QStringLiteral("e"));
        EXPECT_EQ(target.RecNo(), 1); // the record number is never copied
        // Both cancels discard the edits, so the next case starts from the stored rows.
        target.Cancel();
        source.Cancel();
    }
}

TEST_F(LockAreaTest, AnExclusiveOpenWaitsForEverySharedOne)
{
    // Only the lock file is used, so no table named tmpsol has to exist.
    const QString path = tableLockPath(ds.connection().path(), QStringLiteral("tmpsol"));
    TableLocks first(path), second(path);
    ASSERT_TRUE(first.openShared());
    EXPECT_TRUE(second.openShared());
    second.releaseOpen();
    // second let go of its shared open, but first still holds one, so exclusive is refused.
    EXPECT_FALSE(second.openExclusive());
    first.releaseOpen();
    EXPECT_TRUE(second.openExclusive());
    // Once second holds the exclusive open, any shared open is refused.
    EXPECT_FALSE(first.openShared());
}

} // namespace
} // namespace tivra::test
