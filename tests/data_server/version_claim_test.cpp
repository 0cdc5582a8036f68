// A newer station is admitted only once its version is recorded: while another station holds the
// version row it waits, and when it cannot record its version it is refused, on the file as on a
// server; an older station is refused after it.
#include "data/structure/installation_version.h"
#include "server_fixture.h"
#include "temp_install.h"

namespace tivra::test {
namespace {

TEST(VersionClaim, ANewerStationWaitsForTheHeldRowAndIsRefusedWhenItCannotRecordItsVersion)
{
    TempInstall install;
    const QString file = install.file(QStringLiteral("tivra.db"));
    const db::ServerSettings server = freshServerDatabase();
    ASSERT_FALSE(server.database.isEmpty()) << MariaDbPeer::shared().error().toStdString();
    for (const bool onServer : {false, true}) {
        SCOPED_TRACE(onServer ? "server" : "file");
        const auto open = [&](db::Connection &c) {
            ASSERT_TRUE(onServer ? c.open(server) : c.open(file, 50)) << c.lastError().message.toStdString();
        };
        db::Connection holder, station;
        open(holder);
        open(station);
        ASSERT_TRUE(admitStation(holder, QStringLiteral("9.1.0.0")).ok);

        // The other station holds the row (a write of it under way).
        ASSERT_TRUE(holder.begin(db::TxMode::Immediate));
        db::Statement hold(holder, QStringLiteral("UPDATE versaobd SET ajuste = ajuste WHERE sr_recno = 1"));
        ASSERT_TRUE(hold.exec()) << holder.lastError().message.toStdString();
        int asked = 0;
        const StationAdmission refused = admitStation(station, QStringLiteral("9.2.0.0"), [&asked](int) {
            ++asked;
            return false;
        });
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(refused.message.contains(QStringLiteral("Não foi possível registrar"))) << refused.message.toStdString();
        EXPECT_TRUE(refused.message.contains(QStringLiteral("9.2.0.0"))) << refused.message.toStdString();

        // Freed while it waits: recorded, then an older station is refused.
        asked = 0;
        const StationAdmission admitted = admitStation(station, QStringLiteral("9.2.0.0"), [&](int) {
            ++asked;
            return holder.commit();
        });
        EXPECT_TRUE(admitted.ok) << admitted.message.toStdString();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(readInstallationVersion(station).program, QStringLiteral("9.2.0.0"));
        EXPECT_FALSE(admitStation(holder, QStringLiteral("9.1.0.0")).ok);
    }
}

} // namespace
} // namespace tivra::test
