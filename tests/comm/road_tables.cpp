#include "road_tables.h"
#include "local_tables.h"


namespace tivra::test {

void LocalTablesTest::SetUp()
{
    ASSERT_TRUE(c.open(install.file(QStringLiteral("tivra.db"))));
    ASSERT_TRUE(createLocalTables(c));
}

void LocalTablesTest::sql(const char *statement)
{
    db::Statement st(c, QString::fromUtf8(statement));
    EXPECT_TRUE(st.ok() && st.exec()) << statement << ": " << c.lastError().message.toStdString();
}

QString LocalTablesTest::value(const char *query)
{
    db::Statement st(c, QString::fromUtf8(query));
    EXPECT_TRUE(st.ok()) << query;
    return st.step() == db::Statement::Step::Row ? st.value(0).toString() : QStringLiteral("<none>");
}

} // namespace tivra::test
