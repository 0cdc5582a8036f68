/*
 * Runs every backend case and every template case, one test each, against a data source connected
 * to a fresh database in a temporary folder; a failed connection stops the case with the source's
 * error text.
 */
#include "backend_cases.h"
#include "template_cases.h"
#include "temp_install.h"

namespace tivra::test {
namespace {

class SqliteBackend : public ::testing::TestWithParam<BackendCase>
{
protected:
    void SetUp() override { ASSERT_TRUE(ds.Connect(dir.file(QStringLiteral("tivra.db")))) << ds.GetError().toStdString(); }
    TempInstall dir;
    TBQSADSDataSource ds;
};

TEST_P(SqliteBackend, Case)
{
    // A case that sets the connection-level run is given the connection; otherwise its runCursor
    // is given the whole data source.
    if (GetParam().run)
        GetParam().run(ds.connection());
    else
        GetParam().runCursor(ds);
}

INSTANTIATE_TEST_SUITE_P(Backend, SqliteBackend, ::testing::ValuesIn(backendCases()), backendCaseName);
INSTANTIATE_TEST_SUITE_P(Templates, SqliteBackend, ::testing::ValuesIn(templateCases()), backendCaseName);

} // namespace
} // namespace tivra::test
