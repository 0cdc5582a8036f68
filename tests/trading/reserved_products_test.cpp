/*
 * Tests reading of the reserved-products payload and the TFmConsultaReservas window against the
 * simulated server. In the payload, fields are separated by NUL and records by character 6. Filtra
 * loads the current agenda for store 000101 with command 053. The Bonificacoes box reloads with
 * option 3 and goes back to 0 when cleared. With no stores, no 053 is sent at all.
 */
#include "server_fixture.h"

#include "dialog_script.h"
#include "trading/t_fm_consulta_reservas.h"

#include <QCheckBox>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace tivra::test {
namespace {

TEST(ReservedProducts, RecordsOfFewerThanSevenFieldsAreSkipped)
{
    const QChar nul(0), rs(6);
    const QStringList whole = {QStringLiteral("000012"), QStringLiteral("001"), QStringLiteral("ARROZ"), QStringLiteral("4"),
                               QStringLiteral("12.50"), QStringLiteral("09/03/2026"), QStringLiteral("RESERVADO")};
    // The middle record has only six fields and must be skipped, leaving two whole records.
    const QString payload = whole.join(nul) + rs + whole.mid(0, 6).join(nul) + rs + whole.join(nul);
    const QList<ReservedProduct> rows = parseReservedProducts(payload);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).qtde, 4);
    EXPECT_DOUBLE_EQ(rows.at(0).preco, 12.5);
    EXPECT_EQ(rows.at(0).data, QDate(2026, 3, 9));
    EXPECT_EQ(rows.at(0).statusSituacao, QStringLiteral("RESERVADO"));
    // An empty payload gives no rows, not one empty row.
    EXPECT_TRUE(parseReservedProducts(QString()).isEmpty());
}

TEST(ReservedProducts, TheBonusBoxReloadsWithItsOption)
{
    ServerInstall road;
    ASSERT_TRUE(road.ready());
    TFmConsultaReservas window(road.main, road.main.ds.connection());
    window.Filtra();
    // The five items of the current agenda; every third is a bonus.
    ASSERT_EQ(window.rows().size(), 5);
    auto *grid = window.findChild<QTableWidget *>(QStringLiteral("Grade"));
    EXPECT_EQ(grid->rowCount(), 5);
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("QtdeItems"))->text(), QStringLiteral("5"));
    // Unidades sums the quantities of the five items, and QtdeItems counts the rows.
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("Unidades"))->text(), QStringLiteral("20")); // 2+3+4+5+6
    window.show();
    auto *bonus = window.findChild<QCheckBox *>(QStringLiteral("Bonificacoes"));
    QTest::keyClick(bonus, Qt::Key_Space);
    EXPECT_EQ(window.rows().size(), 1);
    EXPECT_EQ(window.rows().at(0).statusSituacao, QStringLiteral("BONIFICAÇÃO"));
    QTest::keyClick(bonus, Qt::Key_Space);
    EXPECT_EQ(window.rows().size(), 5);
    const QChar nul(0);
    QStringList sent;
    for (const auto &c : road.commands())
        if (c.first == QLatin1String("053"))
            sent << c.second;
    // Each 053 payload is the store code, a NUL and the option. There are three sends: the first
    // load with 0, the box checked with 3, and the box cleared with 0.
    EXPECT_EQ(sent, (QStringList{QStringLiteral("000101") + nul + u'0', QStringLiteral("000101") + nul + u'3',
                                 QStringLiteral("000101") + nul + u'0'}));
}

TEST(ReservedProducts, AnInstallationWithoutStoresSendsNothing)
{
    ServerInstall road;
    ASSERT_TRUE(road.ready());
    // With no store row there is nothing to ask for, so Filtra must end with no rows and no 053.
    road.sql(QStringLiteral("DELETE FROM lojas"));
    TFmConsultaReservas window(road.main, road.main.ds.connection());
    window.Filtra();
    EXPECT_TRUE(window.rows().isEmpty());
    EXPECT_FALSE(road.codes().contains(QStringLiteral("053")));
}

} // namespace
} // namespace tivra::test
