/*
 * Tests the data side of request entry. WorkRequest stores a request in progress with its
 * quantities per store and can be held by one holder at a time. Agenda answers whether a moment
 * falls before its start, after its close, or after its end date. buildItemQuery turns an item
 * filter into SQL with bound parameters. The work-request tests save through one WorkRequest and
 * read back through new ones on the same database.
 */
#include "requests/agenda.h"
#include "requests/item_query.h"
#include "requests/request_sql.h"
#include "requests/work_request.h"
#include "request_fixture.h"

#include <gtest/gtest.h>

namespace tivra {
namespace {

TEST(RequestEntryData, QuantitiesStayWithTheirStoreWhenTheStoreListChanges)
{
    test::RequestInstall db;
    {
        WorkRequest work(db.c());
        ASSERT_TRUE(work.adoptStores({"000002", "000001"}));
        EntryRow row;
        row.agenda = QStringLiteral("PAUTA01");
        row.item = QStringLiteral("I2");
        row.price = 5.5;
        row.quantities = {{QStringLiteral("000002"), 3}, {QStringLiteral("000001"), 5}};
        // The row is saved under the store list adopted first, with its quantities keyed by store
        // code.
        ASSERT_TRUE(work.save(row));
    }
    struct Step
    {
        const char *name;
        QStringList stores;
        QHash<QString, int> expected;
    };
    // Steps run in order on the same database; quantities follow their store code whatever its
    // place in the list, and a store that leaves drops its quantity, so the last step keeps only 3
    // for 000002.
    const Step steps[] = {
        {"same order again", {"000002", "000001"}, {{"000002", 3}, {"000001", 5}}},
        {"sequences swapped", {"000001", "000002"}, {{"000002", 3}, {"000001", 5}}},
        {"a store joins in front", {"000009", "000001", "000002"}, {{"000002", 3}, {"000001", 5}}},
        {"a store leaves", {"000009", "000002"}, {{"000002", 3}}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        WorkRequest work(db.c()); // as a later run of the window would
        ASSERT_TRUE(work.adoptStores(s.stores));
        const QList<EntryRow> rows = work.rows();
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.first().quantities, s.expected);
        // The total in tmpsol must follow the rows: 8 while both stores stay, 3 once 000001
        // leaves.
        EXPECT_EQ(db.value(QStringLiteral("SELECT qtdett FROM tmpsol")).toInt(), rows.first().totalQuantity());
    }
}

TEST(RequestEntryData, OneStationHoldsTheRequestInProgress)
{
    test::RequestInstall db;
    WorkRequest first(db.c());
    WorkRequest second(db.c());
    EXPECT_TRUE(first.hold());
    // While first holds the request, a second holder on the same connection is refused until first
    // releases it.
    EXPECT_FALSE(second.hold());
    first.release();
    EXPECT_TRUE(second.hold());
}

TEST(RequestEntryData, AgendaDatesAtTheMinute)
{
    Agenda a;
    a.code = QStringLiteral("P");
    a.start = QDate(2026, 12, 14);
    a.startHour = QStringLiteral("08:30");
    a.end = QDate(2026, 12, 20);
    a.endHour = QStringLiteral("18:00");
    struct Case
    {
        QDateTime now;
        bool notStarted, closed, expired;
    };
    // Start and end are checked to the second: 08:29:59 on the start day is still before the
    // start, 18:00 on the end day is already closed, and expiry goes by date alone, from the day
    // after the end.
    const Case cases[] = {
        {{QDate(2026, 12, 13), QTime(23, 0)}, true, false, false},
        {{QDate(2026, 12, 14), QTime(8, 29, 59)}, true, false, false},
        {{QDate(2026, 12, 14), QTime(8, 30)}, false, false, false},
        {{QDate(2026, 12, 20), QTime(17, 59)}, false, false, false},
        {{QDate(2026, 12, 20), QTime(18, 0)}, false, true, false},
        {{QDate(2026, 12, 21), QTime(0, 0)}, false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.now.toString().toStdString());
        EXPECT_EQ(a.notStartedAt(c.now), c.notStarted);
        EXPECT_EQ(a.closedAt(c.now), c.closed);
        EXPECT_EQ(a.expiredOn(c.now.date()), c.expired);
    }
    a.start = QDate(); // no start restriction
    EXPECT_FALSE(a.notStartedAt({QDate(2000, 1, 1), QTime(0, 0)}));
}

TEST(RequestEntryData, ItemFiltersTakeTypedTextLiterally)
{
    test::RequestInstall db;
    db.sql({"UPDATE produto SET descr = 'OLEO 100% SOJA' WHERE ccdprod = '0000003'",
            "INSERT INTO bcndfor (codigo, prazo) VALUES ('C1', '28 DIAS'), ('C2', '28 DIAS'), ('C3', '7 DIAS')",
            "UPDATE itemlst SET ccdpra = 'C1' WHERE codigo = 'I1'",
            "UPDATE itemlst SET ccdpra = 'C2' WHERE codigo = 'I2'",
            "UPDATE itemlst SET ccdpra = 'C3' WHERE codigo = 'I3'"});
    struct Case
    {
        const char *name;
        ItemFilter filter;
        QStringList items;
    };
    const auto f = [](auto change) {
        ItemFilter filter;
        filter.agenda = QStringLiteral("PAUTA01");
        change(filter);
        return filter;
    };
    // Filter text is matched literally: % and _ are not wildcards, so % finds only the description
    // holding a percent sign and _ finds no code; a quoted string finds nothing while the query
    // still runs; the term filter matches by its text, so both conditions reading 28 DIAS bring in
    // I1 and I2.
    const Case cases[] = {
        {"all", f([](ItemFilter &) {}), {"I1", "I2", "I3"}},
        {"percent sign is a character", f([](ItemFilter &x) { x.description = QStringLiteral("100%"); }), {"I3"}},
        {"a lone percent matches only itself", f([](ItemFilter &x) { x.description = QStringLiteral("%"); }), {"I3"}},
        {"underscore is a character", f([](ItemFilter &x) { x.code = QStringLiteral("_"); }), {}},
        {"a quote breaks nothing", f([](ItemFilter &x) { x.description = QStringLiteral("' OR 1=1 --"); }), {}},
        {"term text matches every condition with it", f([](ItemFilter &x) { x.term = QStringLiteral("28 DIAS"); }),
         {"I1", "I2"}},
        {"brand", f([](ItemFilter &x) { x.brand = QStringLiteral("0002"); }), {"I2", "I3"}},
        {"quotation class", f([](ItemFilter &x) { x.quotationClass = 1; }), {"I2"}},
        {"ean", f([](ItemFilter &x) { x.ean = QStringLiteral("9001"); }), {"I1"}},
        {"another agenda", f([](ItemFilter &x) { x.agenda = QStringLiteral("PAUTA00"); }), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ItemQuery q = buildItemQuery(c.filter);
        QStringList got;
        bool ok = false;
        // Each row is read by its IcCodigo column; ok reports whether the query ran, which must
        // hold even when no row matches.
        for (const QVariantList &r : requests_sql::rows(db.c(), q.sql, q.params, &ok))
            got << r.at(IcCodigo).toString();
        EXPECT_TRUE(ok);
        EXPECT_EQ(got, c.items);
    }
}

} // namespace
} // namespace tivra
