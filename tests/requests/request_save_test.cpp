/*
 * Exercises the request save. planSave turns entry rows and a store list into planned requests,
 * consulting preApprovedLookup. writeRequests then writes one solicit header with its itemsol
 * lines for each planned request, and returns a WriteOutcome with the codes, lGravou and an error.
 * The plan must be built from the same rows that are passed to writeRequests. The tests read the
 * tables back to check numbering, totals, notes and the all-or-nothing write, then cover
 * blockingItems, the pre-approved preview and orderStores. The last test runs two child processes
 * against one database file and checks that saving at once gives them distinct request numbers.
 */
#include "data/db/database.h"
#include "domain/agenda_codes.h"
#include "requests/request_checks.h"
#include "requests/request_writer.h"
#include "requests/save_plan.h"
#include "requests/store_order.h"
#include "child_test.h"
#include "request_fixture.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSet>

#include <gtest/gtest.h>

namespace tivra {
namespace {

// S1 is the store for which the fixture pre-approves item I1; S2 has nothing pre-approved.
const QString S1 = QStringLiteral("000001");
const QString S2 = QStringLiteral("000002");

// Builds a PAUTA01 entry row. The product is "000000" plus the item's last character, so I2 gives
// 0000002. The description is "Produto " plus the item, which is the text blockingItems reports.
// Quantities map store codes to amounts.
EntryRow row(const char *item, double price, QHash<QString, int> quantities, const char *note = "", int priority = 0)
{
    EntryRow r;
    r.agenda = QStringLiteral("PAUTA01");
    r.item = QString::fromLatin1(item);
    r.product = QStringLiteral("000000") + r.item.right(1);
    r.unit = QStringLiteral("001");
    r.description = QStringLiteral("Produto ") + r.item;
    r.price = price;
    r.quantities = std::move(quantities);
    r.note = QString::fromUtf8(note);
    r.priority = priority;
    return r;
}

// One expected solicit header, in insertion order: its store, its items in itemseq order, and its
// total.
struct Expected
{
    QString store;
    QStringList items; // "item:quantity"
    double total;
};

// Totals are price times quantity over a request's items: 5.5×3 + 7.25×2 = 31.0 in the first case.
// Rows written with quantity 0 add nothing, so the S1 request of the third case totals 10×2 =
// 20.0.
TEST(RequestSave, TypedEntryGivesOneRequestPerStoreWithItsItemsTotalsAndCodes)
{
    struct Case
    {
        const char *name;
        QStringList stores;
        QList<EntryRow> rows;
        QList<Expected> requests;
    };
    // Item I1 is pre-approved for store 000001 in the fixture.
    const Case cases[] = {
        {"one store", {S2},
         {row("I2", 5.5, {{S2, 3}}), row("I3", 7.25, {{S2, 2}})},
         {{S2, {"I2:3", "I3:2"}, 31.0}}},
        {"two stores, quantities apart", {S2, S1},
         {row("I2", 5.5, {{S2, 4}}), row("I3", 7.25, {{S1, 1}, {S2, 2}})},
         {{S2, {"I2:4", "I3:2"}, 36.5}, {S1, {"I3:1"}, 7.25}}},
        {"a row with a note goes to every written request", {S2, S1},
         {row("I2", 5.5, {{S2, 1}}), row("I3", 7.25, {}, "tenho 6,90 no atacado", 3), row("I1", 10, {{S1, 2}})},
         {{S2, {"I2:1", "I3:0"}, 5.5}, {S1, {"I3:0", "I1:2"}, 20.0}}},
        {"a pre-approved item left without quantity is written for its store only", {S2, S1},
         {row("I1", 10, {}), row("I2", 5.5, {{S2, 2}})},
         {{S2, {"I2:2"}, 11.0}, {S1, {"I1:0"}, 0.0}}},
        {"notes alone make no request", {S2},
         {row("I3", 7.25, {}, "so uma nota")},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh install, so request numbers start again at 000001.
        test::RequestInstall db;
        // A fixed seed keeps whatever writeRequests draws from it the same from run to run.
        QRandomGenerator random(7);
        const QList<PlannedRequest> plan = planSave(c.rows, c.stores, preApprovedLookup(db.c()));
        // This date and time reach the tables as "2026-12-14" in solicit.data and "09:30:05" in
        // each itemsol.horalter.
        const QDateTime now(QDate(2026, 12, 14), QTime(9, 30, 5));
        const WriteOutcome outcome = writeRequests(db.c(), c.rows, plan, QStringLiteral("PAUTA01"), now, random);
        // When the plan is empty, as in the notes-only case, nothing is written: lGravou is false
        // and the error must not be empty.
        EXPECT_EQ(outcome.lGravou, !c.requests.isEmpty());
        EXPECT_EQ(outcome.error.isEmpty(), !c.requests.isEmpty()) << outcome.error.toStdString();
        // One code per written request, in plan order; requests follow the stores list, so S2's
        // request comes before S1's.
        ASSERT_EQ(outcome.codes.size(), c.requests.size());

        const auto headers = db.rows(QStringLiteral("SELECT codigo, ccdfic, ccdlis, data, nitems, total, status, "
                                                    "origem, ccdtiv FROM solicit ORDER BY sr_recno"));
        ASSERT_EQ(headers.size(), c.requests.size());
        for (int i = 0; i < headers.size(); ++i) {
            const QVariantList &h = headers.at(i);
            const Expected &want = c.requests.at(i);
            const QString code = h.at(0).toString();
            EXPECT_EQ(code, outcome.codes.at(i));
            EXPECT_TRUE(isRequestCode(code)) << code.toStdString();
            // The last six characters count requests from 000001, so the second header of a case
            // ends in 000002.
            EXPECT_EQ(code.right(6), QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0'))); // successive numbers
            EXPECT_EQ(h.at(1).toString(), want.store);
            EXPECT_EQ(h.at(2).toString(), QStringLiteral("PAUTA01"));
            EXPECT_EQ(h.at(3).toString(), QStringLiteral("2026-12-14"));
            // nitems counts every written line, zero-quantity ones included: the third case's S2
            // request has 2 items though only I2 carries a quantity.
            EXPECT_EQ(h.at(4).toInt(), want.items.size());
            EXPECT_DOUBLE_EQ(h.at(5).toDouble(), want.total);
            EXPECT_EQ(h.at(6).toInt(), 0);
            EXPECT_EQ(h.at(7).toInt(), 0);
            EXPECT_EQ(h.at(8).toString(), QString());
            QStringList items;
            int seq = 0;
            for (const QVariantList &it : db.rows(QStringLiteral("SELECT codlprom, qtdeped, itemseq, horalter, status "
                                                                 "FROM itemsol WHERE ccdsol = ? ORDER BY itemseq"),
                                                  {code})) {
                items << it.at(0).toString() + QLatin1Char(':') + it.at(1).toString();
                // itemseq restarts at 001 for each request and is three digits wide.
                EXPECT_EQ(it.at(2).toString(), QStringLiteral("%1").arg(++seq, 3, 10, QLatin1Char('0')));
                EXPECT_EQ(it.at(3).toString(), QStringLiteral("09:30:05"));
                EXPECT_EQ(it.at(4).toInt(), 0);
            }
            EXPECT_EQ(items, want.items);
        }
    }
}

TEST(RequestSave, NoteAndPriorityTravelWithTheItem)
{
    test::RequestInstall db;
    QRandomGenerator random(1);
    // The note and priority set in the row must land unchanged in itemsol.obser and
    // itemsol.prioridade.
    const QList<EntryRow> rows = {row("I2", 5.5, {{S2, 1}}, "preço melhor no concorrente", 4)};
    const auto plan = planSave(rows, {S2}, preApprovedLookup(db.c()));
    // The current time is enough here because no date or hour is checked.
    ASSERT_TRUE(writeRequests(db.c(), rows, plan, QStringLiteral("PAUTA01"), QDateTime::currentDateTime(), random).lGravou);
    const auto item = db.rows(QStringLiteral("SELECT obser, prioridade FROM itemsol"));
    ASSERT_EQ(item.size(), 1);
    EXPECT_EQ(item.first().at(0).toString(), QStringLiteral("preço melhor no concorrente"));
    EXPECT_EQ(item.first().at(1).toInt(), 4);
}

TEST(RequestSave, AFailureInTheSecondStoreWritesNothing)
{
    test::RequestInstall db;
    // The second store's header cannot be written (a full disk, say).
    db.sql({"CREATE TRIGGER refuse AFTER INSERT ON solicit WHEN NEW.ccdfic = '000001' "
            "BEGIN SELECT RAISE(ABORT, 'disco cheio'); END"});
    QRandomGenerator random(3);
    // The row has quantities for both stores, so the plan holds S2 then S1, and the trigger
    // refuses the second header after the first has been inserted.
    const QList<EntryRow> rows = {row("I2", 5.5, {{S2, 1}, {S1, 2}})};
    const auto outcome = writeRequests(db.c(), rows, planSave(rows, {S2, S1}, preApprovedLookup(db.c())),
                                       QStringLiteral("PAUTA01"), QDateTime::currentDateTime(), random);
    // The S2 request had already been inserted, so empty tables show that the save is undone as a
    // whole; the error carries the trigger's message.
    EXPECT_FALSE(outcome.lGravou);
    EXPECT_TRUE(outcome.error.contains(QStringLiteral("disco cheio")));
    EXPECT_TRUE(outcome.codes.isEmpty());
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM solicit")).toInt(), 0);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM itemsol")).toInt(), 0);
}

TEST(RequestSave, BlockingRowsAndThePreApprovedPreview)
{
    test::RequestInstall db;
    const QList<EntryRow> rows = {row("I2", 5.5, {}), row("I3", 7.25, {}, "nota"), row("I1", 10, {})};
    // I2: no quantity, no note, not pre-approved -> blocks; I3 has a note; I1 is pre-approved.
    EXPECT_EQ(blockingItems(rows, {S2, S1}, preApprovedLookup(db.c())), QStringList{QStringLiteral("Produto I2")});

    // I2 has a quantity only at S1 and the entry has no I1, so the fixture's pre-approved line for
    // S1 is missing from the entry and the preview lists it.
    const QList<EntryRow> without = {row("I2", 5.5, {{S1, 1}})};
    const PreApprovedPreview first = preApprovedPreview(db.c(), QStringLiteral("PAUTA01"), S1, without);
    ASSERT_EQ(first.lines.size(), 1);
    EXPECT_EQ(first.lines.first().coduc, QStringLiteral("1-1"));
    EXPECT_EQ(first.lines.first().description, QStringLiteral("ARROZ 5KG"));
    EXPECT_EQ(first.lines.first().quantity, 24);
    EXPECT_DOUBLE_EQ(first.total, 240.0);
    EXPECT_DOUBLE_EQ(first.lines.first().participation, 12.5);
    // Kept in the request: nothing to announce; another store: nothing pre-approved.
    EXPECT_TRUE(preApprovedPreview(db.c(), QStringLiteral("PAUTA01"), S1, rows).lines.isEmpty());
    EXPECT_TRUE(preApprovedPreview(db.c(), QStringLiteral("PAUTA01"), S2, without).lines.isEmpty());
    // Only a store's first request of the agenda shows it.
    db.sql({"INSERT INTO solicit (codigo, ccdfic, ccdlis) VALUES ('abcd000009', '000001', 'PAUTA01')"});
    EXPECT_TRUE(preApprovedPreview(db.c(), QStringLiteral("PAUTA01"), S1, without).lines.isEmpty());
}

TEST(RequestSave, StoreOrderFollowsSequencesThenReadingOrder)
{
    // Each input is a code, a sequence and a name. Sequenced stores come first, by sequence, keyed
    // by the sequence padded to six digits. The second 000005, with sequence 9, is dropped. Stores
    // with sequence 0 follow in reading order, keyed here from 001000 up, and an empty name shows
    // as the code.
    const QList<StoreSlot> slots = orderStores({{QStringLiteral("000005"), 2, QStringLiteral("B")},
                                                {QStringLiteral("001000"), 0, QString()},
                                                {QStringLiteral("000007"), 1, QStringLiteral("A")},
                                                {QStringLiteral("000005"), 9, QStringLiteral("again")},
                                                {QStringLiteral("000009"), 0, QStringLiteral("C")}});
    QStringList got;
    for (const StoreSlot &s : slots)
        got << s.code + QLatin1Char('/') + s.key + QLatin1Char('/') + s.name;
    EXPECT_EQ(got, (QStringList{"000007/000001/A", "000005/000002/B", "001000/001000/001000", "000009/001001/C"}));
}

} // namespace
} // namespace tivra

namespace tivra {
namespace {

// Carries the database file path from the parent test to each station process.
const char *kStationVariable = "TIVRA_SAVE_STATION_DB";

// One station of the test below: saves requests for both stores, again and again.
TEST(RequestSaveStation, SavesRequests)
{
    TIVRA_CHILD_ONLY();
    const QString file = qEnvironmentVariable(kStationVariable);
    db::Connection c;
    ASSERT_TRUE(c.open(file, 5000));
    // Each station draws its own seed, so the stations share nothing but the database, and only
    // the stored counter can keep their numbers apart.
    QRandomGenerator random = QRandomGenerator::securelySeeded();
    const QList<EntryRow> rows = {row("I2", 5.5, {{S1, 1}, {S2, 2}})};
    // Fifteen saves of two stores each give 30 requests per station.
    for (int i = 0; i < 15; ++i) {
        const auto plan = planSave(rows, {S2, S1}, preApprovedLookup(c));
        const WriteOutcome outcome =
            writeRequests(c, rows, plan, QStringLiteral("PAUTA01"), QDateTime::currentDateTime(), random);
        // Every save must succeed even while the other station is writing to the same file.
        ASSERT_TRUE(outcome.lGravou) << outcome.error.toStdString();
    }
}

TEST(RequestSave, TwoStationsSavingAtOnceNeverShareACode)
{
    test::RequestInstall db;
    QList<QProcess *> stations;
    for (int i = 0; i < 2; ++i) {
        // Both children are started before either is waited on, so their saves overlap.
        auto *p = new QProcess;
        test::startChild(*p, QStringLiteral("RequestSaveStation.SavesRequests"),
                         {{QString::fromLatin1(kStationVariable), db.install.file(QStringLiteral("tivra.db"))}});
        stations << p;
    }
    for (QProcess *p : stations) {
        // Each station gets up to two minutes. Exit code 0 means the child's test passed;
        // otherwise its output is printed.
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().toStdString();
        delete p;
    }
    const auto codes = db.rows(QStringLiteral("SELECT codigo FROM solicit"));
    ASSERT_EQ(codes.size(), 60); // 2 stations x 15 saves x 2 stores
    QSet<QString> numbers;
    for (const QVariantList &r : codes)
        numbers.insert(r.first().toString().right(6));
    EXPECT_EQ(numbers.size(), 60);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM itemsol")).toInt(), 60);
    // ponteiro.ccdsol ends at the last number issued, 60, written with ten digits.
    EXPECT_EQ(db.value(QStringLiteral("SELECT ccdsol FROM ponteiro")).toString(), QStringLiteral("0000000060"));
}

} // namespace
} // namespace tivra
