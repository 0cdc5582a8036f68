#include "data/db/database.h"
#include "realistic_volume.h"
#include "request_fixture.h"
#include "requests/item_query.h"
#include "requests/request_checks.h"
#include "requests/request_sql.h"
#include "requests/request_writer.h"
#include "requests/save_plan.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace tivra {
namespace {

// The request entry over an agenda of 20k items on a database of a member's real size: opening
// it, searching it and saving from it look every row up through an index, never by scanning a
// table or building an index of its own.
TEST(RequestVolume, OpeningSearchingAndSavingAreServedByIndexes)
{
    test::RequestInstall db;
    test::fillRealisticVolume(db.c());
    db.c().resetScans();

    const QStringList stores = {QStringLiteral("000002"), QStringLiteral("000001")};
    ItemFilter filter;
    filter.agenda = QStringLiteral("PAUTA99");
    const ItemQuery opening = buildItemQuery(filter);
    bool ok = false;
    const QList<QVariantList> items = requests_sql::rows(db.c(), opening.sql, opening.params, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(items.size(), 20000);
    const PreApproved approved = preApprovedLookup(db.c());
    int preApproved = 0;
    for (const QVariantList &it : items) {
        const QString item = it.at(0).toString().trimmed();
        preApproved += std::any_of(stores.cbegin(), stores.cend(), [&](const QString &s) { return approved(item, s); });
    }
    EXPECT_EQ(preApproved, 20000 / 7);

    ItemFilter byDescription = filter, byBrand = filter;
    byDescription.description = QStringLiteral("PRODUTO 1999");
    byBrand.brand = QStringLiteral("5010");
    for (const ItemFilter &f : {byDescription, byBrand}) {
        const ItemQuery search = buildItemQuery(f);
        EXPECT_FALSE(requests_sql::rows(db.c(), search.sql, search.params, &ok).isEmpty());
        EXPECT_TRUE(ok);
    }

    QList<EntryRow> rows;
    for (const QVariantList &it : items.mid(100, 3)) {
        EntryRow r;
        r.agenda = filter.agenda;
        r.item = it.at(0).toString().trimmed();
        r.product = it.at(1).toString().trimmed();
        r.unit = it.at(2).toString().trimmed();
        r.description = QStringLiteral("Produto");
        r.price = it.at(4).toDouble();
        r.quantities = {{stores.first(), 2}};
        rows << r;
    }
    EXPECT_EQ(preApprovedQuantity(db.c(), QStringLiteral("V000000007"), QStringLiteral("000002")), 6);
    EXPECT_TRUE(blockingItems(rows, stores, approved).isEmpty());
    EXPECT_FALSE(preApprovedPreview(db.c(), filter.agenda, stores.first(), rows).lines.isEmpty());
    QRandomGenerator random(7);
    const WriteOutcome saved = writeRequests(db.c(), rows, planSave(rows, stores, approved), filter.agenda,
                                             QDateTime(QDate(2026, 12, 14), QTime(10, 0)), random);
    EXPECT_TRUE(saved.lGravou) << saved.error.toStdString();

    // The stores are few and read whole; the request counter, once per saved request, makes sure
    // no stored code already carries its next number.
    EXPECT_EQ(test::unexpectedScans(db.c(), {QStringLiteral("FROM lojas"), QStringLiteral("SELECT MAX(CAST(substr(rtrim(codigo), -6)")}),
              "");
}

} // namespace
} // namespace tivra
