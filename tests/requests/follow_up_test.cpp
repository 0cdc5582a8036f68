/*
 * Tests the request follow-up against FollowUpInstall's saved requests. requestListQuery and
 * itemListQuery return SQL with bound parameters, which db.rows runs; the Rq* and It* constants
 * pick the columns. followUpStatus, followUpOrigin and followUpItemStatus turn list positions into
 * codes. itemEvents and itemInvoices read what the central sent back, and requestedBrands lists
 * brands. deleteUnsentRequest, deleteAllUnsent and markForResend change requests according to
 * their status and to any order file still in flight. A volume test checks that the lookups use
 * indexes.
 */
#include "follow_up_fixture.h"
#include "realistic_volume.h"

#include "comm/order_in_flight.h"
#include "data/db/database.h"
#include "requests/follow_up.h"
#include "requests/request_actions.h"
#include "requests/request_sql.h"

#include <gtest/gtest.h>

namespace tivra {
namespace {

// Keeps only the last character of each trimmed code, so "abcd000003" becomes "3".
QStringList codes(test::RequestInstall &db, const FollowUpFilter &f)
{
    const FollowUpQuery q = requestListQuery(db.c(), f);
    QStringList out;
    for (const QVariantList &r : db.rows(q.sql, q.params))
        out << r.at(RqCodigo).toString().trimmed().right(1);
    return out;
}

// Each choice of the follow-up's filters and the requests it lists (last digit of the code),
// newest first.
TEST(FollowUpFilter, ChoicesSelectTheirRequests)
{
    test::FollowUpInstall db;
    struct Case
    {
        const char *name;
        FollowUpFilter filter;
        QStringList expected;
    };
    const QString one = QStringLiteral("000001"), two = QStringLiteral("000002");
    // Filters are given as store, status position, origin position, brand code and item status
    // position. A zero position selects everything.
    const QList<Case> cases = {
        {"every request of the store", {one, 0, 0, {}, 0}, {"1", "2", "3", "4"}},
        {"the other store", {two, 0, 0, {}, 0}, {"5"}},
        {"Implantadas is status 2", {one, 1, 0, {}, 0}, {"3", "4"}},
        {"Enviadas is status 1", {one, 2, 0, {}, 0}, {"2"}},
        {"Não enviadas is status 0", {one, 3, 0, {}, 0}, {"1"}},
        {"origin 0", {one, 0, 1, {}, 0}, {"1"}},
        {"origin 1", {one, 0, 2, {}, 0}, {"2"}},
        {"origin 3, by its digit", {one, 0, 3, {}, 0}, {"3"}},
        {"origin 4", {one, 0, 4, {}, 0}, {"4"}},
        {"brand CAMIL: an item of that brand", {one, 0, 0, QStringLiteral("0002"), 0}, {"1", "2", "3", "4"}},
        {"brand TIO JOAO", {one, 0, 0, QStringLiteral("0001"), 0}, {"1", "3"}},
        {"a brand no item asks for", {one, 0, 0, QStringLiteral("9999"), 0}, {}},
        {"a quote in the brand is a value", {one, 0, 0, QStringLiteral("' OR 1=1 --"), 0}, {}},
        {"status and origin together", {one, 1, 4, {}, 0}, {"4"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(codes(db, c.filter), c.expected) << c.name;
}

TEST(FollowUpFilter, ChoicePositionsMapToCodes)
{
    // Status positions run in reverse: 1 gives 2 (Implantadas), 2 gives 1, 3 gives 0. Position 0
    // gives -1, meaning no filter.
    const QList<QPair<int, int>> status = {{0, -1}, {1, 2}, {2, 1}, {3, 0}};
    for (const auto &[choice, code] : status)
        EXPECT_EQ(followUpStatus(choice), code) << choice;
    // Origin positions map to 0, 1, 3 and 4, skipping 2. Position 5 is outside the list and gives
    // -1.
    const QList<QPair<int, int>> origin = {{0, -1}, {1, 0}, {2, 1}, {3, 3}, {4, 4}, {5, -1}};
    for (const auto &[choice, code] : origin)
        EXPECT_EQ(followUpOrigin(choice), code) << choice;
    // Item status position n gives n - 1 for 1 to 10. Both 0 and 11 give -1.
    const QList<QPair<int, int>> item = {{0, -1}, {1, 0}, {2, 1}, {9, 8}, {10, 9}, {11, -1}};
    for (const auto &[choice, code] : item)
        EXPECT_EQ(followUpItemStatus(choice), code) << choice;
}

TEST(FollowUpFilter, ItemsByStatusAndBrandWithTheirPrices)
{
    test::FollowUpInstall db;
    const auto items = [&](int itemChoice, const QString &brand = {}) {
        FollowUpFilter f{QStringLiteral("000001"), 0, 0, brand, itemChoice};
        const FollowUpQuery q = itemListQuery(db.c(), QStringLiteral("abcd000003"), f);
        return db.rows(q.sql, q.params);
    };
    const auto all = items(0);
    ASSERT_EQ(all.size(), 2);
    // The arroz item comes first. Its subtotal of 20 is checked next.
    EXPECT_EQ(all.at(0).at(ItSequencia).toString(), QStringLiteral("0010001"));
    EXPECT_DOUBLE_EQ(all.at(0).at(ItSubtotal).toDouble(), 20);
    EXPECT_DOUBLE_EQ(all.at(0).at(ItUnitario).toDouble(), 1);      // 10 a pack of 10
    EXPECT_DOUBLE_EQ(all.at(1).at(ItUnitario).toDouble(), 1.1);    // 5.50 a pack of 5
    EXPECT_EQ(items(9).size(), 1);                                  // "8 - Nota Fiscal Emitida"
    EXPECT_EQ(items(3).size(), 1);                                  // "2 - Analisado"
    EXPECT_TRUE(items(1).isEmpty());                                // "0 - Pronto"
    // Only one of R3's two items is of brand CAMIL.
    EXPECT_EQ(items(0, QStringLiteral("0002")).size(), 1);

    // A pack quantity of 0 shows the price itself.
    const FollowUpQuery oil = itemListQuery(db.c(), QStringLiteral("abcd000002"), {});
    // The oil request, read with an empty filter, has a pack quantity of 0, so its unit price is
    // the 7.25 itself.
    EXPECT_DOUBLE_EQ(db.rows(oil.sql, oil.params).at(0).at(ItUnitario).toDouble(), 7.25);
}

// An item whose product left the product list is still one of the request's items: it is
// listed with an empty description (its events and invoice stay reachable), except under a brand.
TEST(FollowUpFilter, ItemWithoutProductRowIsListed)
{
    test::FollowUpInstall db;
    // Removes the feijão product that R3's item 002 refers to.
    db.sql({"DELETE FROM produto WHERE ccdprod = '0000002'"});
    const auto items = [&](const QString &brand) {
        const FollowUpQuery q = itemListQuery(db.c(), QStringLiteral("abcd000003"), {QStringLiteral("000001"), 0, 0, brand, 0});
        return db.rows(q.sql, q.params);
    };
    const auto all = items({});
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all.at(1).at(ItCcditiv).toString(), QStringLiteral("002"));
    EXPECT_TRUE(all.at(1).at(ItDescricao).toString().isEmpty());
    EXPECT_DOUBLE_EQ(all.at(1).at(ItUnitario).toDouble(), 5.5); // no pack quantity: the price itself
    EXPECT_DOUBLE_EQ(all.at(1).at(ItSubtotal).toDouble(), 5.5);
    // Filtered by brand 0001, the item without a product drops out, leaving the arroz item.
    EXPECT_EQ(items(QStringLiteral("0001")).size(), 1);
}

TEST(FollowUpEvents, TextsAndInvoicesOfVeEvents)
{
    test::FollowUpInstall db;
    const QList<FollowUpEvent> events = itemEvents(db.c(), QStringLiteral("000135"), QStringLiteral("001"));
    ASSERT_EQ(events.size(), 4);
    EXPECT_EQ(events.at(1).text, QStringLiteral("Fornecedor entregará na Loja"));
    EXPECT_EQ(events.at(2).document, QStringLiteral("NF501"));
    // An item the central has not coded has no events, even though events without code exist.
    db.sql({"INSERT INTO itemana (codigo, ccdsol, ccdisol, tipo_reg) VALUES ('0000009', '', '', 'VE')"});
    EXPECT_TRUE(itemEvents(db.c(), QString(), QString()).isEmpty());

    struct Case
    {
        const char *name;
        QString item;
        QStringList invoices;
    };
    const QList<Case> cases = {
        {"two VE events: two invoices to choose from", QStringLiteral("001"), {"000501", "000502"}},
        {"one VE event naming another store's invoice: none", QStringLiteral("002"), {}},
        {"no event at all", QStringLiteral("003"), {}},
    };
    for (const Case &c : cases) {
        QStringList found;
        // Only invoices of store 000001 count. An event pointing at another store's invoice offers
        // no choice.
        for (const InvoiceChoice &i : itemInvoices(db.c(), QStringLiteral("000001"), QStringLiteral("000135"), c.item))
            found << i.code;
        EXPECT_EQ(found, c.invoices) << c.name;
    }
    // Moving invoice 000601 to store 000001 makes feijão's VE event offer it. Its document shows
    // as "601".
    db.sql({"UPDATE nfsaida SET ccdfic = '000001' WHERE codigo = '000601'"});
    const auto one = itemInvoices(db.c(), QStringLiteral("000001"), QStringLiteral("000135"), QStringLiteral("002"));
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one.first().document, QStringLiteral("601"));
}

TEST(FollowUpBrands, OnlyBrandsOfRequestedProducts)
{
    test::FollowUpInstall db;
    db.sql({"INSERT INTO marcas (codigo, descri) VALUES ('0003', 'AAA NUNCA PEDIDA')"});
    // Brand 0003 has no requested product and stays out. Pairs hold the name first and the code
    // second.
    const auto brands = requestedBrands(db.c());
    ASSERT_EQ(brands.size(), 2);
    EXPECT_EQ(brands.at(0).first, QStringLiteral("CAMIL"));
    EXPECT_EQ(brands.at(1).second, QStringLiteral("0001"));
}

// Deleting and re-sending by the request's status: only an unsent request is deleted, only a
// sent one goes back to unsent; each in one transaction, nothing touched otherwise.
TEST(FollowUpActions, DeleteAndResendByStatus)
{
    struct Case
    {
        const char *name;
        QString code;
        DeleteOutcome deleted;
        bool resent;
    };
    const QList<Case> cases = {
        {"unsent", QStringLiteral("abcd000001"), DeleteOutcome::Deleted, false},
        {"sent", QStringLiteral("abcd000002"), DeleteOutcome::NotUnsent, true},
        {"implanted", QStringLiteral("abcd000003"), DeleteOutcome::NotUnsent, false},
        {"gone", QStringLiteral("zzzz999999"), DeleteOutcome::NotUnsent, false},
    };
    for (const Case &c : cases) {
        {
            test::FollowUpInstall db;
            // Counts taken before the delete: all items, and the items of this request.
            const int items = db.value(QStringLiteral("SELECT COUNT(*) FROM itemsol")).toInt();
            const int own = db.value(QStringLiteral("SELECT COUNT(*) FROM itemsol WHERE ccdsol = ?"), {c.code}).toInt();
            EXPECT_EQ(deleteUnsentRequest(db.c(), c.code), c.deleted) << c.name;
            const bool gone = c.deleted == DeleteOutcome::Deleted;
            // Items shrink by exactly this request's own items, and only when it was deleted.
            EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM itemsol")).toInt(), items - (gone ? own : 0)) << c.name;
            // The request row stays unless it was deleted. The 'z' code never existed, so it
            // counts 0 either way.
            EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM solicit WHERE codigo = ?"), {c.code}).toInt(),
                      gone || c.code.startsWith(u'z') ? 0 : 1)
                << c.name;
        }
        {
            test::FollowUpInstall db;
            const QVariant before = db.value(QStringLiteral("SELECT status FROM solicit WHERE codigo = ?"), {c.code});
            EXPECT_EQ(markForResend(db.c(), c.code), c.resent) << c.name;
            const QVariant after = db.value(QStringLiteral("SELECT status FROM solicit WHERE codigo = ?"), {c.code});
            // Only a sent request goes back to status 0. Every other status is left as it was.
            EXPECT_EQ(after, c.resent ? QVariant(0) : before) << c.name;
            // Whatever the outcome, no transaction is left open.
            EXPECT_EQ(db.c().transactionDepth(), 0) << c.name;
        }
    }
}

// An unsent request whose order file may already be at the central stays until the next send
// has asked the central about it.
TEST(FollowUpActions, ARequestInFlightIsNotDeleted)
{
    test::FollowUpInstall db;
    OrderBatchFile file;
    file.fileName = QStringLiteral("000001abcd000001.PED");
    file.store.code = QStringLiteral("000001");
    OrderRequest request;
    request.code = QStringLiteral("abcd000001");
    file.requests << request;
    // Records the order file as in flight for store 000001's unsent request abcd000001.
    ASSERT_TRUE(recordInFlight(db.c(), file));
    EXPECT_EQ(deleteUnsentRequest(db.c(), QStringLiteral("abcd000001")), DeleteOutcome::InFlight);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM itemsol WHERE ccdsol = 'abcd000001'")).toInt(), 2);
    // abcd000001 is skipped while in flight, so only abcd000005 goes, and abcd000001 remains the
    // one status-0 request.
    EXPECT_EQ(deleteAllUnsent(db.c()), 1); // only abcd000005
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM solicit WHERE status = 0")).toInt(), 1);
}

TEST(FollowUpActions, DeleteAllUnsentOfEveryAgendaKeepsSentOnes)
{
    test::FollowUpInstall db;
    db.sql({"INSERT INTO solicit (codigo, ccdfic, ccdlis, data, status) VALUES ('abcd000009', '000002', 'PAUTA00', '2026-11-01', 0)",
            "INSERT INTO itemsol (ccdsol, itemseq, ccdprod, codunid, qtdeped, preco) VALUES ('abcd000009', '001', '0000001', '001', 1, 1)"});
    // Three unsent requests go: abcd000001, abcd000005 and the added abcd000009 of another store
    // and agenda. Sent and implanted ones stay, and no item is left without its request.
    EXPECT_EQ(deleteAllUnsent(db.c()), 3);
    EXPECT_EQ(db.value(QStringLiteral("SELECT group_concat(codigo) FROM (SELECT codigo FROM solicit ORDER BY codigo)")).toString(),
              QStringLiteral("abcd000002,abcd000003,abcd000004"));
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM itemsol WHERE ccdsol NOT IN (SELECT codigo FROM solicit)")).toInt(), 0);
}

// On a database of a member's real size the per-request and per-item look-ups go through indexes.
TEST(FollowUpVolume, ItemsEventsAndInvoicesAreServedByIndexes)
{
    test::FollowUpInstall db;
    test::fillRealisticVolume(db.c());
    db.c().resetScans();
    // Brand 0001 with item position 9, status 8, leaves the arroz item only.
    const FollowUpQuery q = itemListQuery(db.c(), QStringLiteral("abcd000003"), {QStringLiteral("000001"), 0, 0, QStringLiteral("0001"), 9});
    EXPECT_EQ(db.rows(q.sql, q.params).size(), 1);
    EXPECT_EQ(itemInvoices(db.c(), QStringLiteral("000001"), QStringLiteral("000135"), QStringLiteral("001")).size(), 2);
    EXPECT_EQ(deleteUnsentRequest(db.c(), QStringLiteral("abcd000001")), DeleteOutcome::Deleted);
    EXPECT_TRUE(markForResend(db.c(), QStringLiteral("abcd000002")));
    // Returns an empty string when every scan since the reset went through an index. Scans of
    // pedenvio are let through.
    EXPECT_EQ(test::unexpectedScans(db.c(), {QStringLiteral("pedenvio")}), "");
}

} // namespace
} // namespace tivra
