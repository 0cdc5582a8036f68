/*
 * Tests the campaigns window: first the purchase-date and deletion rules as plain functions, then
 * the window itself against a local server install whose peer records the commands it receives and
 * can be set to fail. The registration test drives one window through a refused store, an
 * unreachable central and a successful retry, so each step depends on what the step before left
 * behind. DialogScript answers the dialogs each step expects, and pending tells whether any were
 * left unshown.
 */
#include "server_fixture.h"

#include "dialog_script.h"
#include "grid_keys.h"
#include "trading/t_fm_campanhas.h"

#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tivra::test {
namespace {

// A fixed day, so the date rules are checked without the clock.
const QDate kCampaignToday(2026, 3, 9);

TEST(Campaigns, PurchaseDates)
{
    const QString future = QStringLiteral("Informe uma data igual ou menor que a atual");
    const QString old = QStringLiteral("A data está superior a 60 dias. Digite uma data de compra mais próxima");
    // Today and exactly 60 days back are accepted with an empty refusal, tomorrow and 61 days back
    // are refused, and an invalid date gets no refusal.
    const QList<QPair<QDate, QString>> cases = {{kCampaignToday, {}},
                                                {kCampaignToday.addDays(1), future},
                                                {kCampaignToday.addDays(-60), {}},
                                                {kCampaignToday.addDays(-61), old},
                                                {QDate(), {}}};
    for (const auto &[date, refusal] : cases)
        EXPECT_EQ(purchaseDateRefusal(date, kCampaignToday), refusal) << date.toString(Qt::ISODate).toStdString();
}

TEST(Campaigns, DeletionsOfThisMonthOnly)
{
    const QString previous = QStringLiteral("Não é possível excluir registro lançado no mês anterior.");
    // With today 9 March, any day of March passes, 28 February is refused, and an ID of 0 is
    // refused even for today.
    EXPECT_EQ(purchaseDeleteRefusal(kCampaignToday, 7, kCampaignToday), QString());
    EXPECT_EQ(purchaseDeleteRefusal(QDate(2026, 3, 1), 7, kCampaignToday), QString());
    EXPECT_EQ(purchaseDeleteRefusal(QDate(2026, 2, 28), 7, kCampaignToday), previous);
    EXPECT_EQ(purchaseDeleteRefusal(kCampaignToday, 0, kCampaignToday), QStringLiteral("O ID do registro está vazio"));
}

// Collects the third NUL-separated field of every command 059 the peer received: the store each
// purchase was sent for, in sending order.
QStringList purchasesSent(const ServerInstall &road)
{
    QStringList stores;
    for (const auto &c : road.commands())
        if (c.first == QLatin1String("059"))
            stores << c.second.split(QChar(0)).value(2);
    return stores;
}

// The central's purchases name their store as the local store table does, whatever main window
// the campaigns window was opened from.
TEST(Campaigns, PurchasesFromTheCentralShowTheirLocalStoresName)
{
    ServerInstall road;
    ASSERT_TRUE(road.ready());
    const QList<QVariantList> stores = road.rows(QStringLiteral("SELECT codigo, fantasia FROM lojas ORDER BY sr_recno"));
    ASSERT_EQ(stores.size(), 2);
    // Blanks around the new name check that the window trims the local store name.
    road.sql(QStringLiteral("UPDATE lojas SET fantasia = ?1 WHERE codigo = ?2"),
             {QStringLiteral("  MERCADO DA PRAÇA  "), stores.at(1).at(0)});
    TFmCampanhas window(road.main, road.main.ds.connection());
    window.BuscaCampanhas();
    ASSERT_EQ(window.purchases().size(), 2);
    auto *grid = window.findChild<QTableWidget *>(QStringLiteral("GradeCompras"));
    const QStringList names = {stores.at(0).at(1).toString().trimmed(), QStringLiteral("MERCADO DA PRAÇA")};
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        const auto &p = window.purchases().at(row);
        EXPECT_EQ(p.ccdloja, stores.at(row).at(0).toString().trimmed());
        // Guards against both sides being empty, which would let the name checks pass with nothing
        // shown.
        EXPECT_FALSE(names.at(row).isEmpty());
        EXPECT_EQ(p.nomeLoja, names.at(row));
        // Column 4 of the purchases grid shows the store's name.
        EXPECT_EQ(grid->item(row, 4)->text().trimmed(), names.at(row));
    }
}

TEST(Campaigns, ARefusedRegistrationResumesWithTheStoresNotRegistered)
{
    ServerInstall road;
    ASSERT_TRUE(road.ready());
    TFmCampanhas window(road.main, road.main.ds.connection());
    window.BuscaCampanhas();
    ASSERT_EQ(window.purchases().size(), 2);
    window.show();
    window.findChild<QPushButton *>(QStringLiteral("Adicionar"))->click();
    // Adding moves to page 2 with one inclusion row per store, two here.
    ASSERT_EQ(window.page(), 2);
    ASSERT_EQ(window.inclusions().size(), 2);
    auto *partner = window.findChild<QComboBox *>(QStringLiteral("Fornecedor"));
    partner->setCurrentIndex(partner->findData(QStringLiteral("000102")));
    auto *grid = window.findChild<QTableWidget *>(QStringLiteral("GradeInclusao"));
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    DialogScript dialogs;
    // A date in the future is refused where it is typed.
    dialogs.expect(DialogKind::Alert, QStringLiteral("Informe uma data igual ou menor que a atual"));
    // The scripted alert answers the refusal, and the row's purchase date stays unset.
    typeIntoCell(grid, 0, 0, QDate::currentDate().addDays(1).toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_FALSE(window.inclusions().at(0).dataCompra.isValid());
    for (int row = 0; row < 2; ++row) {
        typeIntoCell(grid, row, 0, today);
        // Decimal comma: "1250,50" is read as 1250.5.
        typeIntoCell(grid, row, 1, QStringLiteral("1250,50"));
    }
    EXPECT_DOUBLE_EQ(window.inclusions().at(1).valorCompra, 1250.5);

    // The central refuses the second store: the first stays registered, the page stays.
    road.peer.setFaults({QStringLiteral("refuse-purchase")});
    dialogs.expect(DialogKind::YesNo, QStringLiteral("Gravar inclusão de compras?"), 1);
    dialogs.expect(DialogKind::Alert, QStringLiteral("Não foi possível gravar o registro"));
    window.findChild<QPushButton *>(QStringLiteral("Gravar"))->click();
    EXPECT_EQ(window.page(), 2);
    EXPECT_TRUE(window.inclusions().at(0).gravou);
    EXPECT_FALSE(window.inclusions().at(1).gravou);
    EXPECT_EQ(window.purchases().size(), 3);

    // A central out of reach keeps the typed rows and the page.
    road.peer.setFaults({QStringLiteral("no-greeting")});
    {
        // Kept inside the block so it applies only to this save.
        FastClock fast(50);
        dialogs.expect(DialogKind::YesNo, QStringLiteral("Gravar inclusão de compras?"), 1);
        dialogs.expect(DialogKind::Alert, QStringLiteral("Não foi possível conectar ao servidor"));
        window.findChild<QPushButton *>(QStringLiteral("Gravar"))->click();
    }
    EXPECT_EQ(window.page(), 2);
    EXPECT_DOUBLE_EQ(window.inclusions().at(1).valorCompra, 1250.5);

    // Again: only the store not yet registered is sent.
    road.peer.setFaults({});
    dialogs.expect(DialogKind::YesNo, QStringLiteral("Gravar inclusão de compras?"), 1);
    window.findChild<QPushButton *>(QStringLiteral("Gravar"))->click();
    // Every scripted dialog was used and the window went back to page 1.
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(window.page(), 1);
    // 000101 and 000102 from the refused save, 000102 again from the retry; the unreachable save
    // sent nothing.
    EXPECT_EQ(purchasesSent(road), (QStringList{QStringLiteral("000101"), QStringLiteral("000102"), QStringLiteral("000102")}));
    EXPECT_EQ(window.purchases().size(), 4);

    // The purchase registered now can be deleted at once.
    dialogs.expect(DialogKind::NoYes, QStringLiteral("Tem certeza que irá excluir o lançamento da compra?"), 1);
    auto *purchases = window.findChild<QTableWidget *>(QStringLiteral("GradeCompras"));
    // Row 3 is the fourth purchase, the one just registered; deleting it sends command 060.
    purchases->setCurrentCell(3, 0);
    window.findChild<QPushButton *>(QStringLiteral("Excluir"))->click();
    EXPECT_EQ(window.purchases().size(), 3);
    EXPECT_TRUE(road.codes().contains(QStringLiteral("060")));
}

} // namespace
} // namespace tivra::test
