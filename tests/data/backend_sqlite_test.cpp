#include "backend_cases.h"
#include "temp_install.h"

namespace tivra::test {
namespace {

class SqliteBackend : public ::testing::TestWithParam<BackendCase>
{
protected:
    void SetUp() override { ASSERT_TRUE(c.open(dir.file(QStringLiteral("tivra.db")))); }
    TempInstall dir;
    db::Connection c;
};

TEST_P(SqliteBackend, Case)
{
    GetParam().run(c);
}

INSTANTIATE_TEST_SUITE_P(Backend, SqliteBackend, ::testing::ValuesIn(backendCases()), backendCaseName);

} // namespace
} // namespace tivra::test
