/*
 * Runs the shared backend cases and template cases against a fresh MariaDB database, one test per
 * case. SetUp fails the case when the shared server is not available, or when the data source did
 * not connect as a server.
 */
#include "../data/backend_cases.h"
#include "../data/template_cases.h"
#include "server_fixture.h"

namespace tivra::test {
namespace {

class ServerBackend : public ::testing::TestWithParam<BackendCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MariaDbPeer::shared().ok()) << MariaDbPeer::shared().error().toStdString();
        settings = freshServerDatabase();
        ASSERT_TRUE(settings.isSet());
        ASSERT_TRUE(ds.Connect(settings)) << ds.GetError().toStdString();
        ASSERT_TRUE(ds.connection().isServer());
    }
    db::ServerSettings settings;
    TBQSADSDataSource ds;
};

TEST_P(ServerBackend, Case)
{
    // A case supplies either run, which gets the raw connection, or runCursor, which gets the
    // whole data source. When run is set, runCursor is not called.
    if (GetParam().run)
        GetParam().run(ds.connection());
    else
        GetParam().runCursor(ds);
}

// Both suites share the fixture and the naming function, and are told apart by their prefixes.
INSTANTIATE_TEST_SUITE_P(Backend, ServerBackend, ::testing::ValuesIn(backendCases()), backendCaseName);
INSTANTIATE_TEST_SUITE_P(Templates, ServerBackend, ::testing::ValuesIn(templateCases()), backendCaseName);

} // namespace
} // namespace tivra::test
