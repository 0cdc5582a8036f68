// A report template names its query's rows after the table it reads: on either backend the
// program's own statements and windows still see the installation's tables, and a request saved
// afterwards is there when the program starts again.
#include "data/data_source.h"
#include "data/database_tables.h"
#include "data/sql_helpers.h"
#include "data/table_data_set.h"
#include "entry_rows.h"
#include "local_tables.h"
#include "requests/request_writer.h"
#include "requests/save_plan.h"
#include "server_fixture.h"
#include "temp_install.h"

#include <QRandomGenerator>

namespace tivra::test {
namespace {

qint64 count(db::Connection &c, const QString &table)
{
    db::Statement st(c, QStringLiteral("SELECT COUNT(*) FROM ") + table);
    return st.step() == db::Statement::Step::Row ? st.value(0).toLongLong() : -1;
}

class TemplateAlias : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        ds.errorSink = [this](const DataError &e) { errors << e.text; };
        ASSERT_TRUE(connect()) << ds.GetError().toStdString();
        ASSERT_TRUE(createLocalTables(ds.connection()));
    }

    bool connect()
    {
        if (!GetParam())
            return ds.Connect(install.file(QStringLiteral("tivra.db")));
        if (!MariaDbPeer::shared().ok())
            return false;
        if (!server.isSet())
            server = freshServerDatabase();
        return ds.Connect(server);
    }

    TempInstall install;
    db::ServerSettings server;
    TBQSADSDataSource ds;
    QStringList errors;
};

TEST_P(TemplateAlias, TablesNamedByATemplatesAliasStayTheInstallations)
{
    db::Connection &c = ds.connection();
    ASSERT_TRUE(ds.Run(QStringLiteral("INSERT INTO lojas (codigo, razao) VALUES ('000101', 'Loja Um')")));
    const QStringList tables = databaseTableNames(c);
    ASSERT_TRUE(tables.contains(QStringLiteral("solicit"), Qt::CaseInsensitive));
    for (const QString &table : tables) {
        SCOPED_TRACE(table.toStdString());
        ASSERT_TRUE(DBQUERY(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table), table, &ds)) << errors.join(u'\n').toStdString();
        ASSERT_TRUE(DBQUERY(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table), table.toUpper(), &ds));
        EXPECT_EQ(count(c, table), table.compare(QStringLiteral("lojas"), Qt::CaseInsensitive) == 0 ? 1 : 0);
    }

    // The request entry's save, with a template's rows named "solicit" and "itemsol" open.
    const QList<EntryRow> rows = entryRows(20);
    QRandomGenerator random(7);
    const WriteOutcome saved = writeRequests(c, rows, planSave(rows, {QStringLiteral("000101")}, {}), QStringLiteral("0000000001"),
                                             QDateTime(QDate(2026, 3, 10), QTime(10, 0)), random, {});
    ASSERT_TRUE(saved.lGravou) << saved.error.toStdString();
    ASSERT_EQ(saved.codes.size(), 1);

    // A window's table: the installation's rows, and its alias is not the template's to take.
    TDbfDataSet stores(&ds, QStringLiteral("lojas"));
    ASSERT_TRUE(stores.Open()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(stores.RecCount(), 1);
    EXPECT_EQ(stores.FieldGet(QStringLiteral("RAZAO")).toString().trimmed(), QStringLiteral("Loja Um"));
    errors.clear();
    EXPECT_FALSE(DBQUERY(QStringLiteral("SELECT 'x' AS razao"), QStringLiteral("LOJAS"), &ds));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(QStringLiteral("LOJAS"))) << errors.first().toStdString();
    ASSERT_TRUE(ds.workAreas().find(QStringLiteral("lojas")));
    EXPECT_EQ(ds.workAreas().find(QStringLiteral("lojas"))->dataSet(), &stores);
    stores.Close();

    // The program starts again: the request and its items are there.
    ds.Disconnect();
    ASSERT_TRUE(connect()) << ds.GetError().toStdString();
    EXPECT_EQ(count(ds.connection(), QStringLiteral("solicit WHERE codigo = '%1'").arg(saved.codes.first())), 1);
    EXPECT_EQ(count(ds.connection(), QStringLiteral("itemsol")), 20);
    EXPECT_EQ(count(ds.connection(), QStringLiteral("lojas")), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, TemplateAlias, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &p) { return p.param ? "Server" : "File"; });

} // namespace
} // namespace tivra::test
