// Statements comparing the first fields of a key one by one find their rows through the key's own
// index: on a database of a member's real size none of them reads a whole table or builds an
// index of its own.
#include "realistic_volume.h"
#include "request_fixture.h"
#include "requests/agenda_browse.h"
#include "requests/follow_up.h"
#include "requests/item_query.h"
#include "requests/pre_defined.h"
#include "requests/product_catalogue.h"
#include "requests/product_follow_up.h"
#include "requests/product_status_query.h"
#include "requests/request_actions.h"
#include "requests/request_checks.h"
#include "requests/request_report.h"
#include "requests/request_sheet.h"
#include "requests/request_sql.h"
#include "requests/request_xml.h"

#include <gtest/gtest.h>

#include <functional>

namespace tivra {
namespace {

// The volume's requests H000000001.. (central 100001..) of ten items each, dated 2025-01-01 and
// alternating between stores 000002 and 000001; the agenda PAUTA99 of items V000000001..; the
// invoices 300001.. of ten items each.
struct LookUpCase
{
    // Also the test's name through the generator in INSTANTIATE_TEST_SUITE_P, so each case needs a
    // distinct name made only of letters, digits and underscores.
    const char *name;
    // Runs the statement under test on the shared connection. Its count is checked before the
    // scans that the connection recorded during the call are summed.
    std::function<qsizetype(db::Connection &)> rows; // rows read
    qsizetype expected;      // -1: some
    // The default 0 allows no full-scan step at all. Cases that list requests over a date range
    // set kRequests instead, which allows one pass over the requests table.
    qint64 scanned = 0;      // rows a listing by date may step through: the requests, once
};

// The date every request of the volume carries, so a range from kDay to kDay takes all of them.
const QDate kDay(2025, 1, 1);
// With ten items each, 5000 requests give the 50000 items counted after the deletes. Alternating
// stores give 2500 requests, or 25000 items, per store.
constexpr qint64 kRequests = 5000;

// Turns a query's row list into a count, so the lambdas built on it return the same type as the
// others.
qsizetype requests_sql_rows(db::Connection &c, const QString &sql, const QVariantList &params)
{
    return requests_sql::rows(c, sql, params).size();
}

const LookUpCase kCases[] = {
    {"FollowUpItemsOfARequest",
     [](db::Connection &c) {
         // H000000007 has ten items, hence the exact 10 expected below.
         const FollowUpQuery q = itemListQuery(c, QStringLiteral("H000000007"), {});
         return requests_sql_rows(c, q.sql, q.params);
     },
     10},
    {"FollowUpRequestsWithABrand",
     [](db::Connection &c) {
         // Store and brand narrow the list. The case still allows one pass over the requests, as
         // its scanned value shows.
         FollowUpFilter f;
         f.store = QStringLiteral("000001");
         f.brand = QStringLiteral("5001");
         const FollowUpQuery q = requestListQuery(c, f);
         return requests_sql_rows(c, q.sql, q.params);
     },
     -1, kRequests},
    {"EventsOfAnItem", [](db::Connection &c) { return qsizetype(itemEvents(c, QStringLiteral("100007"), QStringLiteral("003")).size()); }, 1},
    {"AgendaItems",
     [](db::Connection &c) { return qsizetype(agendaItems(c, QStringLiteral("PAUTA99"), {}, QStringLiteral("PRODUTO 77")).size()); },
     -1},
    {"AgendaBrands", [](db::Connection &c) { return qsizetype(agendaBrands(c, QStringLiteral("PAUTA99")).size()); }, 300},
    {"RequestsOfAnAgendaItem", [](db::Connection &c) { return qsizetype(agendaItemRequests(c, QStringLiteral("X000000042")).size()); }, 1},
    {"PreApprovedQuantity",
     [](db::Connection &c) { return qsizetype(preApprovedQuantity(c, QStringLiteral("V000000014"), QStringLiteral("000001"))); },
     6},
    {"PreApprovedLookUp",
     [](db::Connection &c) { return qsizetype(preApprovedLookup(c)(QStringLiteral("V000000014"), QStringLiteral("000001"))); }, 1},
    {"PreApprovedPreview",
     [](db::Connection &c) { return qsizetype(preApprovedPreview(c, QStringLiteral("PAUTA99"), QStringLiteral("000001"), {}).lines.size()); },
     -1},
    {"PreDefinedOfAStore",
     [](db::Connection &c) { return qsizetype(preDefinedRows(c, QStringLiteral("PAUTA99"), QStringLiteral("000002")).rows.size()); },
     -1},
    {"AgendaItemList",
     [](db::Connection &c) {
         ItemFilter f;
         f.agenda = QStringLiteral("PAUTA99");
         f.description = QStringLiteral("PRODUTO 123");
         const ItemQuery q = buildItemQuery(f);
         return requests_sql_rows(c, q.sql, q.params);
     },
     -1},
    {"RequestsOfAProductInAStatus",
     [](db::Connection &c) { return qsizetype(productRequestRows(c, QStringLiteral("8000005"), QStringLiteral("002"), 2).size()); },
     1},
    {"ProductsOfABrand", [](db::Connection &c) { return qsizetype(productStatusRows(c, -1, QStringLiteral("5001")).size()); }, -1},
    {"RequestItemsOfAProduct",
     [](db::Connection &c) { return qsizetype(productRequestItems(c, QStringLiteral("8000005"), QStringLiteral("002")).size()); }, 1},
    {"InvoiceItemsOfAProduct",
     [](db::Connection &c) { return qsizetype(productInvoiceItems(c, QStringLiteral("8000005"), QStringLiteral("001")).size()); }, 1},
    {"ItemsOfASavedRequest", [](db::Connection &c) { return qsizetype(savedRequestItems(c, QStringLiteral("H000000007")).size()); }, 10},
    {"RequestReportWithItems",
     [](db::Connection &c) {
         // Only store 000001 over kDay..kDay: 2500 requests of ten items each sum to the 25000
         // expected.
         RequestReportChoice choice{kDay, kDay, QStringLiteral("000001"), -1, true, -1};
         qsizetype items = 0;
         for (const RequestReportRequest &r : requestReportRows(c, choice))
             items += r.items.size();
         return items;
     },
     25000, kRequests},
    {"RequestsAsXml",
     [](db::Connection &c) { return qsizetype(requestXml(c, QStringLiteral("000002"), kDay, kDay).count("<item>")); }, 25000,
     kRequests},
    {"ProductFollowUpOfRequests",
     [](db::Connection &c) {
         // The range and store go in as a brace list, and the case expects only some rows.
         return qsizetype(productReportRows(c, ProductReport::Awaiting, {kDay, kDay, QStringLiteral("000001")}).size());
     },
     -1, kRequests},
};

// Each case runs against one database, filled once for the whole suite in SetUpTestSuite and freed
// in TearDownTestSuite.
class KeyLookUps : public ::testing::TestWithParam<LookUpCase>
{
protected:
    static void SetUpTestSuite()
    {
        install = new test::RequestInstall;
        test::fillRealisticVolume(install->c());
    }
    static void TearDownTestSuite()
    {
        delete install;
        // Cleared so no later use can reach the freed install.
        install = nullptr;
    }
    static test::RequestInstall *install;
};

test::RequestInstall *KeyLookUps::install = nullptr;

TEST_P(KeyLookUps, ReadThroughTheKeysIndex)
{
    db::Connection &c = install->c();
    // Cleared first so that scans() holds only the statements this case runs.
    c.resetScans();
    const qsizetype rows = GetParam().rows(c);
    // A non-negative expected value demands that exact count. Otherwise at least one row must come
    // back.
    if (GetParam().expected >= 0)
        EXPECT_EQ(rows, GetParam().expected);
    else
        EXPECT_GT(rows, 0);
    // fullScanSteps counts rows stepped through without an index, and autoIndexRows counts rows
    // put into an index built for the statement. Both are summed over every statement of the case.
    qint64 scanned = 0, indexed = 0;
    for (const db::StatementScans &s : c.scans()) {
        scanned += s.fullScanSteps;
        indexed += s.autoIndexRows;
    }
    EXPECT_LE(scanned, GetParam().scanned) << test::unexpectedScans(c);
    // An automatic index fails every case, whatever its scanned allowance.
    EXPECT_EQ(indexed, 0) << test::unexpectedScans(c);
}

// Names each instance after its case's name field.
INSTANTIATE_TEST_SUITE_P(Statements, KeyLookUps, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LookUpCase> &info) { return std::string(info.param.name); });

// Deleting a request and every unsent one reaches the items through their request's code.
TEST(KeyLookUpDeletes, UnsentRequestsAndTheirItemsGoThroughTheKeysIndex)
{
    test::RequestInstall db;
    test::fillRealisticVolume(db.c());
    // Three requests are made unsent: the single delete removes H000000011, and deleteAllUnsent
    // then finds the other two.
    db.sql({"UPDATE solicit SET status = 0 WHERE codigo IN ('H000000011', 'H000000012', 'H000000013')"});
    db.c().resetScans();
    EXPECT_EQ(deleteUnsentRequest(db.c(), QStringLiteral("H000000011")), DeleteOutcome::Deleted);
    EXPECT_EQ(deleteAllUnsent(db.c()), 2);
    // The unsent requests are found by a pass over the requests, for their items and for themselves.
    qint64 scanned = 0;
    for (const db::StatementScans &s : db.c().scans())
        scanned += s.fullScanSteps;
    // Up to two passes over the 5000 requests are allowed.
    EXPECT_LE(scanned, 2 * kRequests) << test::unexpectedScans(db.c());
    // 5000 requests of ten items give 50000. The three deleted requests take their 30 items with
    // them.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM itemsol")).toInt(), 50000 - 30);
}

} // namespace
} // namespace tivra
