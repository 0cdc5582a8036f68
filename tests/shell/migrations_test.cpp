#include "shell_fixture.h"

#include "base/ini_file.h"
#include "base/services.h"
#include "base/win_path.h"
#include "data/data_source.h"
#include "data/db/database.h"
#include "data/structure/installation_version.h"
#include "shell/migrations.h"
#include "shell/shell_tables.h"

#include <gtest/gtest.h>

using namespace tivra;

// Migration 12 deletes the requests of origin 3 with their items, in one transaction: when the
// headers cannot be deleted the items stay too, the number is not recorded and the next start
// tries again.
TEST(Migrations, RemovingOrigin3RequestsIsAllOrNothing)
{
    for (const bool headersRefused : {false, true}) {
        SCOPED_TRACE(headersRefused ? "headers refused" : "headers deleted");
        test::ShellInstall shell;
        shell.ini("[Ajuste]\r\nVersao=11\r\n");
        QStringList rows{
            test::storeRow(QStringLiteral("000001"), QStringLiteral("Um"), QStringLiteral("1")),
            QStringLiteral("INSERT INTO solicit (codigo, origem, status) VALUES ('0000000001', 3, 1), ('0000000002', 1, 1)"),
            QStringLiteral("INSERT INTO itemsol (ccdsol, itemseq) VALUES ('0000000001', '001'), ('0000000001', '002'), "
                           "('0000000002', '001')")};
        if (headersRefused)
            rows << QStringLiteral("CREATE TRIGGER keep_headers BEFORE DELETE ON solicit "
                                   "BEGIN SELECT RAISE(ABORT, 'cabeçalho preso'); END");
        shell.sql(rows);

        TBQSADSDataSource ds;
        ASSERT_TRUE(ds.Connect(shell.install.file(QStringLiteral("tivra.db"))));
        int errors = 0;
        ds.errorSink = [&errors](const DataError &) { ++errors; };
        ShellTables tables(ds);
        IniFile ini(resolvePath(shell.install.path(), QStringLiteral("Tivra.ini")));
        Ajustes(ini, tables, false, QDate(2026, 3, 9));

        EXPECT_EQ(errors, headersRefused ? 1 : 0);
        EXPECT_EQ(ds.QueryValue(QStringLiteral("SELECT count(*) FROM solicit")).toInt(), headersRefused ? 2 : 1);
        EXPECT_EQ(ds.QueryValue(QStringLiteral("SELECT count(*) FROM itemsol")).toInt(), headersRefused ? 3 : 1);
        EXPECT_FALSE(ds.InTransaction());
        // Recorded in the database only when every migration went through.
        EXPECT_EQ(ds.QueryValue(QStringLiteral("SELECT ajuste FROM versaobd")).toInt(),
                  headersRefused ? -1 : kLatestMigration);
    }
}

// Two stations of one database start at once: the second waits for the first's write lock and
// then finds the migrations recorded, so it runs none of them again.
TEST(Migrations, ASecondStationWaitsForTheFirstAndThenRunsNothing)
{
    test::ShellInstall shell;
    shell.sql({test::storeRow(QStringLiteral("000001"), QStringLiteral("Um"), QStringLiteral("1")),
               QStringLiteral("INSERT INTO solicit (codigo, origem, status) VALUES ('0000000001', 3, 1)"),
               QStringLiteral("INSERT INTO itemnfs DEFAULT VALUES")});
    const QString file = shell.install.file(QStringLiteral("tivra.db"));
    db::Connection first;
    ASSERT_TRUE(first.open(file));
    ASSERT_TRUE(ensureInstallationVersion(first, nullptr));
    // The first station is in the middle of its migrations: it holds the write lock.
    ASSERT_TRUE(first.begin(db::TxMode::Immediate));
    ASSERT_TRUE(first.execScript(QStringLiteral("UPDATE versaobd SET ajuste = 28")));
    int pauses = 0;
    services().tests.lockPause = [&](int) {
        ++pauses;
        if (first.transactionDepth() > 0)
            first.commit(); // ...and is done
    };
    TBQSADSDataSource ds;
    ASSERT_TRUE(ds.Connect(file));
    ShellTables tables(ds);
    IniFile ini(resolvePath(shell.install.path(), QStringLiteral("Tivra.ini")));
    EXPECT_TRUE(Ajustes(ini, tables, false, QDate(2026, 3, 9)).isEmpty());
    services().tests.lockPause = nullptr;
    EXPECT_GE(pauses, 1);
    EXPECT_EQ(ds.QueryValue(QStringLiteral("SELECT count(*) FROM solicit")).toInt(), 1);
    EXPECT_EQ(ds.QueryValue(QStringLiteral("SELECT count(*) FROM itemnfs")).toInt(), 1);
}
