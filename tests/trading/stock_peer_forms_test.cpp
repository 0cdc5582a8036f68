// The stock server as centrals run it: a login refused and then accepted, a list with an empty
// line and a line past the last column read, keys and widths kept.
#include "stock_fixture.h"

#include "dialog_script.h"
#include "trading/t_estoque.h"
#include "typed_keys.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tivra::test {
namespace {

void loginTyped(DialogScript &dialogs, const QString &user, const QString &password)
{
    dialogs.expectWindow(QStringLiteral("TSenhaConsulta"), [user, password](QDialog &w) {
        typeText(w.findChild<QLineEdit *>(QStringLiteral("Usuario")), user);
        typeText(w.findChild<QLineEdit *>(QStringLiteral("Senha")), password);
        w.findChild<QPushButton *>(QStringLiteral("Entrar"))->click();
        return w.result();
    });
}

TEST(StockPeerForms, ALoginRefusedOnceIsAcceptedOnTheNextTryAndTheListLoadsWhole)
{
    StockInstall road;
    ASSERT_TRUE(road.ready());
    road.peer.setFaults({QStringLiteral("refuse-login-once")});
    {
        TEstoque window(road.main, road.main.ds.connection());
        DialogScript dialogs;
        loginTyped(dialogs, QStringLiteral("101"), QStringLiteral("estoque"));
        dialogs.expect(DialogKind::Alert, QStringLiteral("SENHA INVÁLIDA PARA A LOJA 000101"));
        loginTyped(dialogs, QStringLiteral("101"), QStringLiteral("estoque"));
        ASSERT_TRUE(window.start());
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_EQ(window.loggedStore(), QStringLiteral("000101"));
        // Twelve products: the empty line is no row, the long line is one with its columns.
        EXPECT_EQ(road.value(QStringLiteral("SELECT COUNT(*) FROM SaldoAss")).toInt(), 12);
        EXPECT_EQ(road.value(QStringLiteral("SELECT COUNT(*) FROM SaldoAss WHERE CCDPROD = '' OR CODUNID = ''")).toInt(), 0);
        EXPECT_EQ(road.value(QStringLiteral("SELECT COUNT(*) FROM SaldoAss WHERE QTDECXS > 1")).toInt(), 6);
    }
    road.peer.setFaults({});
    ASSERT_TRUE(road.quitArrived());
    EXPECT_EQ(road.stockCodes(), (QStringList{QStringLiteral("004"), QStringLiteral("004"), QStringLiteral("001"),
                                              QStringLiteral("QUIT")}));
}

} // namespace
} // namespace tivra::test
