// A request holds as many items as its item sequence and count hold: the same on the server and
// in the database file, refused before anything is written.
#include "entry_rows.h"
#include "local_tables.h"
#include "requests/request_writer.h"
#include "requests/save_plan.h"
#include "server_fixture.h"
#include "temp_install.h"

#include <QRandomGenerator>

namespace tivra::test {
namespace {

qint64 count(db::Connection &c, const char *table)
{
    db::Statement st(c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table)));
    // -1 when the query gives no row, so a failed count is not taken for an empty table.
    return st.step() == db::Statement::Step::Row ? st.value(0).toLongLong() : -1;
}

class RequestWidth : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // True runs on a fresh server database; false runs on tivra.db in a temporary folder.
        if (GetParam()) {
            ASSERT_TRUE(MariaDbPeer::shared().ok()) << MariaDbPeer::shared().error().toStdString();
            ASSERT_TRUE(c.open(freshServerDatabase())) << c.lastError().message.toStdString();
        } else {
            ASSERT_TRUE(c.open(install.file(QStringLiteral("tivra.db"))));
        }
        ASSERT_TRUE(createLocalTables(c));
    }

    WriteOutcome save(int items)
    {
        const QList<EntryRow> rows = entryRows(items);
        const QList<PlannedRequest> plan = planSave(rows, {QStringLiteral("000101")}, {});
        // A fixed seed of 7 makes the random values the same on every run.
        QRandomGenerator random(7);
        return writeRequests(c, rows, plan, QStringLiteral("0000000001"), QDateTime(QDate(2026, 3, 10), QTime(10, 0)),
                             random, {});
    }

    TempInstall install;
    db::Connection c;
};

TEST_P(RequestWidth, ARequestOfMoreItemsThanItHoldsIsRefusedBeforeAnythingIsWritten)
{
    // The messages and the checks below tie kMaxRequestItems to 999, so one over is a request of
    // 1000 items.
    const WriteOutcome refused = save(kMaxRequestItems + 1);
    EXPECT_FALSE(refused.lGravou);
    EXPECT_TRUE(refused.error.contains(QStringLiteral("1000 itens"))) << refused.error.toStdString();
    EXPECT_TRUE(refused.error.contains(QStringLiteral("no máximo 999 itens"))) << refused.error.toStdString();
    // The refusal comes before any write: neither table holds a row.
    EXPECT_EQ(count(c, "solicit"), 0);
    EXPECT_EQ(count(c, "itemsol"), 0);

    const WriteOutcome saved = save(kMaxRequestItems);
    ASSERT_TRUE(saved.lGravou) << saved.error.toStdString();
    EXPECT_EQ(count(c, "itemsol"), kMaxRequestItems);
    // Joins each item to its request. Grouping by NITEMS gives one row when every item belongs to
    // the same request.
    db::Statement st(c, QStringLiteral("SELECT NITEMS, MAX(ITEMSEQ) FROM solicit, itemsol WHERE CCDSOL = CODIGO "
                                       "GROUP BY NITEMS"));
    ASSERT_EQ(st.step(), db::Statement::Step::Row) << c.lastError().message.toStdString();
    EXPECT_EQ(st.value(0).toInt(), 999);
    // ITEMSEQ is read as text, and the last item is "999".
    EXPECT_EQ(st.value(1).toString(), QStringLiteral("999"));
}

INSTANTIATE_TEST_SUITE_P(Backends, RequestWidth, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? std::string("Server") : std::string("File");
                         });

} // namespace
} // namespace tivra::test
