// Scripts reach the lock functions and the value tree by name once the libraries register.
#include "lock_fixture.h"

#include "base/base_functions.h"
#include "base/class_registry.h"
#include "base/function_registry.h"
#include "base/public_object.h"
#include "data/data_functions.h"
#include "data/locks/table_locks.h"

namespace tivra::test {
namespace {

TEST_F(LockFixture, ScriptsLockByNameAndMakeValueTreesByClassName)
{
    registerBaseFunctions();
    registerDataFunctions();
    exec(QStringLiteral("CREATE TABLE t (sr_recno INTEGER PRIMARY KEY, nome TEXT NOT NULL DEFAULT '');"
                        "INSERT INTO t(nome) VALUES ('a'), ('b');"));
    auto table = openTableArea(ds, QStringLiteral("T"), QStringLiteral("t"));
    FunctionRegistry &f = FunctionRegistry::instance();
    TableLocks station(tableLockPath(ds.connection().path(), QStringLiteral("t")));

    // Names resolve regardless of case. This moves area T from record 1 to 2.
    EXPECT_EQ(f.call(QStringLiteral("cskip"), {Value("T"), Value(1)}).toNumber(), 1);
    ASSERT_TRUE(f.call(QStringLiteral("trava"), {}).toBool());
    // trava locked the current record, 2, so the other station is refused there but can take
    // record 1.
    EXPECT_FALSE(station.lockRecord(2)); // the record the script locked
    EXPECT_TRUE(station.lockRecord(1));
    // releaseAll drops only the station's own lock on record 1, and the script's lock goes with
    // Destrava.
    station.releaseAll();
    f.call(QStringLiteral("Destrava"), {});
    EXPECT_TRUE(station.lockRecord(2));

    // The class name is given in lower case. Keys added to the tree are read back regardless of
    // case.
    auto tree = std::dynamic_pointer_cast<TPublic>(ClassRegistry::instance().createObject(QStringLiteral("tpublic")));
    ASSERT_TRUE(tree);
    tree->Add(QStringLiteral("Nome"), Value("x"));
    EXPECT_EQ(tree->Get(QStringLiteral("NOME")), Value("x"));
}

} // namespace
} // namespace tivra::test
