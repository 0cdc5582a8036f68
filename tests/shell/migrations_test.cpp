#include "shell_fixture.h"

#include "base/ini_file.h"
#include "base/win_path.h"
#include "data/data_source.h"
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
        EXPECT_EQ(shell.iniValue(QStringLiteral("Ajuste"), QStringLiteral("Versao")),
                  headersRefused ? QStringLiteral("11") : QString::number(kLatestMigration));
    }
}
