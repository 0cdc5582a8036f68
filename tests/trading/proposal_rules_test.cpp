/*
 * Tests proposal rules with a fixed today of 9 March 2026. It covers whether a quantity or a note
 * may be edited, the colours of a deadline cell and of the deadline panel, and a proposal's total.
 * It also covers the save payload sent to the central, how orders from the central merge, and how
 * marks are stored in a local database.
 */
#include "comm/central/save_orders.h"
#include "data/data_source.h"
#include "local_tables.h"
#include "temp_install.h"
#include "trading/proposal_data.h"

#include <gtest/gtest.h>

namespace tivra::test {
namespace {

const QDate kRulesToday(2026, 3, 9);

TEST(ProposalRules, EditPermissions)
{
    struct Case
    {
        const char *name;
        QString central;
        // View 1 is the editable one; views 2 and 3 lock the proposal.
        int view;
        QDate deadline;
        int origem;
        qint64 original, quantity;
        QString refusal;
    };
    const QString locked = QStringLiteral("A proposta atual não pode ser alterada.");
    const QString decrease = QStringLiteral("ATENÇÃO: Você não pode diminuir a qtde a pedir.");
    // A deadline of today is still open. Decreases are refused only for central 005 with origem 3,
    // and that refusal wins over the lock even in a closed view. The same decrease is allowed with
    // origem 1 or with central 001.
    const QList<Case> cases = {
        {"open", QStringLiteral("001"), 1, kRulesToday.addDays(3), 0, 0, 5, {}},
        {"deadlineToday", QStringLiteral("001"), 1, kRulesToday, 0, 0, 5, {}},
        {"deadlinePassed", QStringLiteral("001"), 1, kRulesToday.addDays(-1), 0, 0, 5, locked},
        {"closedView", QStringLiteral("001"), 2, kRulesToday.addDays(3), 0, 0, 5, locked},
        {"cancelledView", QStringLiteral("001"), 3, kRulesToday.addDays(3), 0, 0, 5, locked},
        {"central005Increase", QStringLiteral("005"), 1, kRulesToday.addDays(3), 3, 10, 12, {}},
        {"central005Decrease", QStringLiteral("005"), 1, kRulesToday.addDays(3), 3, 10, 8, decrease},
        {"central005OtherOrigin", QStringLiteral("005"), 1, kRulesToday.addDays(3), 1, 10, 8, {}},
        {"central001Decrease", QStringLiteral("001"), 1, kRulesToday.addDays(3), 3, 10, 8, {}},
        {"central005DecreaseInClosedView", QStringLiteral("005"), 2, kRulesToday.addDays(3), 3, 10, 8, decrease},
    };
    for (const Case &c : cases) {
        // The fields follow the order central, view, deadline, today, origem, original quantity.
        const EditCheck check{c.central, c.view, c.deadline, kRulesToday, c.origem, c.original};
        EXPECT_EQ(quantityRefusal(check, c.quantity), c.refusal) << c.name;
    }
    // A note follows the lock by deadline. With a deadline of today and central 005, it is
    // allowed, because no quantity is involved.
    EXPECT_EQ(noteRefusal({QStringLiteral("001"), 1, kRulesToday.addDays(-1), kRulesToday, 0, 0}), locked);
    EXPECT_EQ(noteRefusal({QStringLiteral("005"), 1, kRulesToday, kRulesToday, 3, 10}), QString());
}

TEST(ProposalRules, DeadlineColours)
{
    struct Case
    {
        const char *name;
        QDate deadline;
        QString hour;
        int estagio;
        QTime at;
        CellColours colours;
    };
    const QColor black(0, 0, 0), white(255, 255, 255);
    // With an hour of 1030 the cell stays black through 10:30 and turns red from 10:31. Without an
    // hour, today stays black all day. Tomorrow is green, later is black, and yesterday is orange
    // on red. estagio 1 gives pink on grey whatever the date.
    const QList<Case> cases = {
        {"todayBeforeTheHour", kRulesToday, QStringLiteral("1030"), 0, QTime(10, 29), {black, white}},
        {"todayAtTheHour", kRulesToday, QStringLiteral("1030"), 0, QTime(10, 30), {black, white}},
        {"todayAfterTheMinute", kRulesToday, QStringLiteral("1030"), 0, QTime(10, 31), {QColor(0xFF, 0, 0), white}},
        {"todayAfterTheHour", kRulesToday, QStringLiteral("1030"), 0, QTime(11, 5), {QColor(0xFF, 0, 0), white}},
        {"todayWithoutHour", kRulesToday, QString(), 0, QTime(23, 0), {black, white}},
        {"tomorrow", kRulesToday.addDays(1), QStringLiteral("0800"), 0, QTime(12, 0), {QColor(0, 0x80, 0), white}},
        {"later", kRulesToday.addDays(5), QString(), 0, QTime(12, 0), {black, white}},
        {"yesterday", kRulesToday.addDays(-1), QStringLiteral("1800"), 0, QTime(8, 0), {QColor(0xFF, 0x80, 0), QColor(0xFF, 0, 0)}},
        {"unavailable", kRulesToday.addDays(-1), QString(), 1, QTime(8, 0), {QColor(0xFF, 0xC8, 0xC8), QColor(0x80, 0x80, 0x80)}},
    };
    for (const Case &c : cases) {
        Proposal p;
        p.pedirAte = c.deadline;
        p.pedirAteHoras = c.hour;
        p.estagio = c.estagio;
        // Every case is evaluated at kRulesToday at its own time.
        const CellColours got = deadlineColours(p, QDateTime(kRulesToday, c.at));
        EXPECT_EQ(got.text, c.colours.text) << c.name;
        EXPECT_EQ(got.background, c.colours.background) << c.name;
    }
}

// The panel writes the deadline without a dangling "as" and in colours that read: the cell's
// own when they do, black or white on the cell's background when they do not.
TEST(ProposalRules, ThePanelsDeadlineReads)
{
    const QColor black(Qt::black), white(Qt::white);
    const struct
    {
        const char *name;
        QDate deadline;
        QString hour;
        int estagio;
        QString text;
        CellColours colours;
    } cases[] = {
        {"withHour", QDate(2026, 12, 19), QStringLiteral("1730"), 0, QStringLiteral("19/12/2026 as 17:30"), {black, white}},
        {"withoutHour", QDate(2026, 12, 19), QStringLiteral("    "), 0, QStringLiteral("19/12/2026"), {black, white}},
        {"tomorrowGreen", kRulesToday.addDays(1), QString(), 0, kRulesToday.addDays(1).toString(QStringLiteral("dd/MM/yyyy")),
         {QColor(0, 0x80, 0), white}},
        {"lateOnRed", kRulesToday.addDays(-1), QString(), 0, kRulesToday.addDays(-1).toString(QStringLiteral("dd/MM/yyyy")),
         {black, QColor(0xFF, 0, 0)}},
        {"unavailableOnGrey", QDate(2026, 12, 19), QString(), 1, QStringLiteral("19/12/2026"), {black, QColor(0x80, 0x80, 0x80)}},
    };
    for (const auto &c : cases) {
        Proposal p;
        p.pedirAte = c.deadline;
        p.pedirAteHoras = c.hour;
        p.estagio = c.estagio;
        const DeadlineText got = deadlinePanelText(p, QDateTime(kRulesToday, QTime(8, 0)));
        EXPECT_EQ(got.text, c.text) << c.name;
        EXPECT_EQ(got.colours.text, c.colours.text) << c.name;
        EXPECT_EQ(got.colours.background, c.colours.background) << c.name;
    }
}

TEST(ProposalRules, AProposalsTotalSumsOnlyItsOwnItems)
{
    QList<ProposalItem> items;
    const auto item = [](qint64 proposal, qint64 ordered, double price) {
        ProposalItem i;
        i.idProposta = proposal;
        i.qtdePedida = ordered;
        i.preco = price;
        return i;
    };
    // Proposal 1 totals 2 × 10.0 + 1 × 0.5 = 20.5, and the other proposals' items are left out.
    // Proposal 4 has no items and totals 0.
    items << item(1, 2, 10.0) << item(2, 100, 1.0) << item(1, 1, 0.5) << item(3, 7, 3.0);
    EXPECT_DOUBLE_EQ(proposalTotal(items, 1), 20.5);
    EXPECT_DOUBLE_EQ(proposalTotal(items, 2), 100.0);
    EXPECT_DOUBLE_EQ(proposalTotal(items, 4), 0.0);
}

TEST(ProposalRules, TheSavePayloadHoldsEveryRowWithLineBreaksAsTab)
{
    // The character 6 ends each row of the payload.
    const QChar nul(0), rs(6);
    // Each row carries the proposal id, store, quantity, note and last number, separated by NUL.
    // An empty note gives two NULs in a row. Both CRLF and a lone LF in a note become a tab.
    const QString payload = central::SaveOrders::payload(
        103, {{QStringLiteral("000101"), 0, QString(), 0}, {QStringLiteral("000102"), 12, QStringLiteral("ENTREGAR\r\nCEDO\nSEM FALTA"), 9201}});
    EXPECT_EQ(payload, QStringLiteral("103") + nul + QStringLiteral("000101") + nul + u'0' + nul + nul + u'0' + rs
                           + QStringLiteral("103") + nul + QStringLiteral("000102") + nul + QStringLiteral("12") + nul
                           + QStringLiteral("ENTREGAR\tCEDO\tSEM FALTA") + nul + QStringLiteral("9201") + rs);
}

TEST(ProposalRules, OrdersMergeByStoreAndKeepTheOriginalOfOriginThree)
{
    // The store 000101 is already present as an internal order, with quantity 0.
    QList<ItemOrder> orders = {{QStringLiteral("000101"), QStringLiteral("1-A - A"), 0, {}, 0, true, false, 0, 0}};
    // The first row matches the existing store, sets its quantity to 4 and turns the tab in its
    // note back into CRLF. The second row's store is new, so it is appended as a non-internal
    // order named OUTRO, with an original of 6.
    mergeOrders(orders, {QStringList({QStringLiteral("1"), QStringLiteral("000101"), QStringLiteral("X"), QStringLiteral("4"),
                                 QStringLiteral("77"), QStringLiteral("NOTA\tDOIS"), QStringLiteral("3"), QStringLiteral("0")}),
                         QStringList({QStringLiteral("1"), QStringLiteral("000990"), QStringLiteral("OUTRO"), QStringLiteral("5"),
                                 QStringLiteral("78"), QString(), QStringLiteral("3"), QStringLiteral("6")})});
    ASSERT_EQ(orders.size(), 2);
    EXPECT_TRUE(orders.at(0).interno);
    EXPECT_EQ(orders.at(0).qtde, 4);
    EXPECT_EQ(orders.at(0).qtdeOriginal, 4); // 0 sent: the quantity
    EXPECT_EQ(orders.at(0).observacao, QStringLiteral("NOTA\r\nDOIS"));
    EXPECT_FALSE(orders.at(1).interno);
    EXPECT_EQ(orders.at(1).nomeFicha, QStringLiteral("OUTRO"));
    EXPECT_EQ(orders.at(1).qtdeOriginal, 6);
}

// Fifteen-digit marks must come back exactly from the local table. A second save replaces the
// stored set rather than adding to it.
TEST(ProposalRules, MarksOfFifteenDigitsSurviveOnceEach)
{
    TempInstall install;
    TBQSADSDataSource ds;
    ASSERT_TRUE(ds.Connect(install.file(QStringLiteral("tivra.db"))));
    ASSERT_TRUE(createLocalTables(ds.connection()));
    const QSet<qint64> marks = {123456789012345LL, 101, 999999999999999LL};
    ASSERT_TRUE(saveMarks(ds.connection(), marks));
    EXPECT_EQ(loadMarks(ds.connection()), marks);
    ASSERT_TRUE(saveMarks(ds.connection(), {101}));
    EXPECT_EQ(loadMarks(ds.connection()), QSet<qint64>{101});
}

} // namespace
} // namespace tivra::test
