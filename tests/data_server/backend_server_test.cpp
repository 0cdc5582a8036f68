#include "../data/backend_cases.h"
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
        ASSERT_TRUE(c.open(settings)) << c.lastError().message.toStdString();
        ASSERT_TRUE(c.isServer());
    }
    db::ServerSettings settings;
    db::Connection c;
};

TEST_P(ServerBackend, Case)
{
    GetParam().run(c);
}

INSTANTIATE_TEST_SUITE_P(Backend, ServerBackend, ::testing::ValuesIn(backendCases()), backendCaseName);

} // namespace
} // namespace tivra::test
