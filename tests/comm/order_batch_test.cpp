/*
 * Tests OrderBatch, which writes the unsent requests in solicit as .PED files under EXPORT, one
 * file for each run of a store's requests. It asks the AVALIALIMITE callback about the first
 * request of each run and reports stores it cannot find through the notice callback. The fixture
 * seeds two stores, six requests and their items. The tests check the files and the requests in
 * them, check that a long history is read through indexes, and check that marking requests as sent
 * keeps higher statuses.
 */
#include "comm/order_batch.h"

#include "comm/order_in_flight.h"
#include "dialog_script.h"
#include "realistic_volume.h"
#include "road_tables.h"

#include <QDir>

#include <gtest/gtest.h>

namespace tivra {
namespace {

class OrderBatchTest : public test::LocalTablesTest
{
protected:
    void SetUp() override
    {
        LocalTablesTest::SetUp();
        QDir(install.path()).mkpath(QStringLiteral("EXPORT"));
        sql("INSERT INTO lojas (CODIGO, CNPJ, RAZAO) VALUES ('000101', '11222333000181', 'UM'), "
            "('000102', '11222333000262', 'DOIS')");
        // Stored out of store order; the third is already sent, the last is of no registered store.
        sql("INSERT INTO solicit (CODIGO, CCDFIC, TOTAL, STATUS) VALUES ('aaaa000001', '000102', 10, 0), "
            "('aaaa000002', '000101', 20, 0), ('aaaa000003', '000101', 30, 1), ('aaaa000004', '000101', 40, 0), "
            "('aaaa000005', '000102', 50, 0), ('aaaa000006', '000999', 60, 0)");
        sql("INSERT INTO itemsol (CCDSOL, ITEMSEQ, CODLPROM, QTDEPED, PRECO) VALUES ('aaaa000002', '002', '0000000002', 1, 20), "
            "('aaaa000002', '001', '0000000001', 1, 0), ('aaaa000004', '001', '0000000001', 4, 10), "
            "('aaaa000005', '001', '0000000003', 5, 10), ('aaaa000001', '001', '0000000003', 1, 10)");
    }
};

TEST_F(OrderBatchTest, OneFilePerRunOfAStoreAndTheLimitAskedForTheFirstRequestOfEachRun)
{
    struct Case
    {
        QStringList refused;  // requests the limit check refuses
        QStringList files;    // "<file>: <requests>"
        QStringList asked;
    };
    // With nothing refused, store 000101's unsent requests 000002 and 000004 form one file named
    // after the first of them. When 000002 is refused it is left out, 000004 is asked about next,
    // and the file takes its name. Store 000101 comes first although 000102 was stored first, and
    // aaaa000006 is still asked about though its store gives the one alert.
    const Case cases[] = {
        {{}, {QStringLiteral("000101aaaa000002.PED: aaaa000002 aaaa000004"), QStringLiteral("000102aaaa000001.PED: aaaa000001 aaaa000005")},
         {QStringLiteral("aaaa000002"), QStringLiteral("aaaa000001"), QStringLiteral("aaaa000006")}},
        {{QStringLiteral("aaaa000002")},
         {QStringLiteral("000101aaaa000004.PED: aaaa000004"), QStringLiteral("000102aaaa000001.PED: aaaa000001 aaaa000005")},
         {QStringLiteral("aaaa000002"), QStringLiteral("aaaa000004"), QStringLiteral("aaaa000001"), QStringLiteral("aaaa000006")}},
    };
    for (const Case &t : cases) {
        test::DialogScript dialogs; // the engine shows nothing itself
        OrderBatch batch;
        QList<Notice> told;
        batch.notice = [&](const Notice &n) { told << n; };
        QStringList asked;
        // The callback receives only the store and the total, so the test recovers the request
        // from that pair. Within each store the fixture's totals are distinct, which keeps the
        // lookup unique.
        batch.AVALIALIMITE = [&](const QString &store, double total) {
            db::Statement st(c, QStringLiteral("SELECT CODIGO FROM solicit WHERE CCDFIC = ?1 AND TOTAL = ?2"));
            st.bind(1, store);
            st.bind(2, total);
            st.step();
            asked << st.value(0).toString();
            return !t.refused.contains(asked.last());
        };
        ASSERT_TRUE(batch.GeraArquivos(c, install.file(QStringLiteral("EXPORT/")), QStringLiteral("1.0")));
        QStringList files;
        for (const OrderBatchFile &file : batch.aFiles) {
            QStringList codes;
            for (const OrderRequest &r : file.requests)
                codes << r.code;
            files << file.fileName + QStringLiteral(": ") + codes.join(u' ');
            EXPECT_TRUE(QFile::exists(file.path));
        }
        EXPECT_EQ(files, t.files);
        EXPECT_EQ(asked, t.asked);
        ASSERT_EQ(told.size(), 1);
        EXPECT_EQ(told.first().kind, Notice::Kind::Alert);
        EXPECT_EQ(told.first().text, QStringLiteral("A Loja 000999 não foi encontrada..."));
        // Items in their sequence order, whatever order they were stored in.
        EXPECT_EQ(batch.aFiles.first().requests.last().items.first().codlprom, QStringLiteral("0000000001"));
        // Deletes every file the batch wrote, so EXPORT starts empty for the next case.
        batch.removeFiles();
        EXPECT_TRUE(QDir(install.file(QStringLiteral("EXPORT"))).entryList(QDir::Files).isEmpty());
    }
}

// A send over years of sent requests reads only the unsent ones and their items, each through
// an index.
TEST_F(OrderBatchTest, ASendOverAMembersHistoryIsServedByIndexes)
{
    // Adds a long history of requests, then clears the scan counts so that only the work below is
    // measured.
    test::fillRealisticVolume(c);
    c.resetScans();
    test::DialogScript dialogs; // the engine shows nothing itself
    OrderBatch batch;
    QStringList told;
    batch.notice = [&](const Notice &n) { told << n.text; };
    ASSERT_TRUE(batch.GeraArquivos(c, install.file(QStringLiteral("EXPORT/")), QStringLiteral("1.0")));
    EXPECT_EQ(told, QStringList{QStringLiteral("A Loja 000999 não foi encontrada...")});
    ASSERT_EQ(batch.aFiles.size(), 2);
    for (const OrderBatchFile &file : batch.aFiles) {
        // The calls that mark each file in flight, then sent, and then mark its requests sent by
        // recno are also covered by the scan check at the end.
        ASSERT_TRUE(recordInFlight(c, file));
        ASSERT_TRUE(markInFlightSent(c, file.fileName));
        ASSERT_TRUE(markRequestsSent(c, file.recnos()));
    }
    batch.removeFiles();
    // An empty result means no query in this send fell outside the expected index use.
    EXPECT_EQ(test::unexpectedScans(c), "");
}

TEST_F(OrderBatchTest, MarkingSentNeverLowersAStatus)
{
    // aaaa000004 starts at 2, above the value that marking as sent sets.
    sql("UPDATE solicit SET STATUS = 2 WHERE CODIGO = 'aaaa000004'");
    // group_concat joins both row numbers with commas, and the loop below splits them back into
    // recnos.
    db::Statement st(c, QStringLiteral("SELECT group_concat(sr_recno) FROM solicit WHERE CODIGO IN ('aaaa000002', 'aaaa000004')"));
    st.step();
    QList<qint64> recnos;
    for (const QString &n : st.value(0).toString().split(u','))
        recnos << n.toLongLong();
    ASSERT_TRUE(markRequestsSent(c, recnos));
    db::Statement check(c, QStringLiteral("SELECT group_concat(STATUS, '') FROM (SELECT STATUS FROM solicit ORDER BY sr_recno)"));
    check.step();
    // In sr_recno order: 000001 stays 0, 000002 goes from 0 to 1, 000003 was already 1, 000004
    // keeps its 2, and 000005 and 000006 stay 0, giving 011200.
    EXPECT_EQ(check.value(0).toString(), QStringLiteral("011200"));
}

} // namespace
} // namespace tivra
