#include "proposal_road.h"

#include "dialog_script.h"
#include "grid_keys.h"
#include "base/picture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QWheelEvent>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace tivra::test {
namespace {

// Puts the item grid on an item and opens it with Enter.
void openItem(TFmSelecionaProposta &w, qint64 itemId)
{
    QTableWidget *items = grid(w, "GradeItens");
    for (int r = 0; r < items->rowCount(); ++r)
        if (w.items().at(items->item(r, 0)->data(Qt::UserRole).toInt()).idItem == itemId)
            items->setCurrentCell(r, 0);
    QTest::keyClick(items, Qt::Key_Return);
}

// The "Total atual da Proposta R$" the page in sight shows.
QString shownTotal(TFmSelecionaProposta &w)
{
    for (QLabel *value : w.findChildren<QLabel *>(QStringLiteral("TotalProposta")))
        if (value->isVisible())
            return value->text();
    return QStringLiteral("(sem total)");
}

TEST(ProposalWindow, AQuantityTypedAndSavedSendsEveryOwnRow)
{
    ProposalRoad p;
    ASSERT_TRUE(p.ready);
    auto w = p.window();
    w->show();
    EXPECT_EQ(w->storeList(), QStringLiteral("'000101','000102'"));
    QTableWidget *proposals = grid(*w, "GradePropostas");
    // Open proposals by deadline: 2 (three days), then 1 (seven days).
    ASSERT_EQ(proposals->rowCount(), 2);
    EXPECT_EQ(proposals->item(0, 6)->text(), QStringLiteral("2"));
    QTest::keyClick(proposals, Qt::Key_Down);
    QTest::keyClick(proposals, Qt::Key_Return);
    ASSERT_EQ(w->page(), TFmSelecionaProposta::PageItems);
    ASSERT_EQ(w->items().size(), 3);

    openItem(*w, 101);
    ASSERT_EQ(w->page(), TFmSelecionaProposta::PageOrders);
    QTableWidget *orders = grid(*w, "GradeFicha");
    ASSERT_EQ(orders->rowCount(), 3); // the two own stores and the other member's order
    EXPECT_EQ(w->orders().at(2).fichcodigo, QStringLiteral("000990"));
    EXPECT_EQ(orders->item(2, 1)->flags() & Qt::ItemIsEditable, Qt::ItemFlags());
    typeIntoCell(orders, 1, 1, QStringLiteral("7"));
    EXPECT_FALSE(w->findChild<QPushButton *>(QStringLiteral("Gravar"))->isHidden());

    // Esc on the orders of an open proposal saves.
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_EQ(w->page(), TFmSelecionaProposta::PageItems);
    const QChar nul(0), rs(6);
    const QString sent = QStringLiteral("101") + nul + QStringLiteral("000101") + nul + u'0' + nul + nul + u'0' + rs
                         + QStringLiteral("101") + nul + QStringLiteral("000102") + nul + u'7' + nul + nul + u'0' + rs;
    EXPECT_TRUE(p.road.commands().contains(qMakePair(QStringLiteral("036"), sent)));
    // The reply's quantity is the item's "Qtde já pedida".
    const auto item = std::find_if(w->items().cbegin(), w->items().cend(), [](const ProposalItem &i) { return i.idItem == 101; });
    ASSERT_NE(item, w->items().cend());
    EXPECT_EQ(item->qtdePedida, 7);
    EXPECT_TRUE(item->pediu);
    const double price = item->preco;
    QTableWidget *items = grid(*w, "GradeItens");
    EXPECT_EQ(items->item(items->currentRow(), 5)->text().trimmed(), QStringLiteral("7"));
    EXPECT_EQ(items->item(items->currentRow(), 5)->foreground().color(), QColor(0x00, 0x80, 0x00));
    // The clerk reads the saved quantity's value in the proposal's total at once, and in its
    // "R$ Parcial" back on the proposals.
    const QString total = transform(7 * price, QStringLiteral("@E 999,999,999.99")).trimmed();
    EXPECT_EQ(shownTotal(*w), total);
    QTest::keyClick(w.get(), Qt::Key_Escape);
    ASSERT_EQ(w->page(), TFmSelecionaProposta::PageProposals);
    EXPECT_EQ(proposals->item(proposals->currentRow(), 3)->text().trimmed(), total);
    QTest::keyClick(proposals, Qt::Key_Return);
    ASSERT_EQ(w->page(), TFmSelecionaProposta::PageItems);
    EXPECT_EQ(shownTotal(*w), total);

    // With every proposal's items loaded, the proposal's total is still its own items' only
    // (the closed proposal's item 301 holds an order of 12 too).
    QTest::keyClick(w.get(), Qt::Key_Escape);
    ASSERT_EQ(w->page(), TFmSelecionaProposta::PageProposals);
    w->findChild<QPushButton *>(QStringLiteral("CarregarTodas"))->click();
    ASSERT_EQ(w->items().size(), 12);
    openItem(*w, 101);
    QTest::keyClick(w.get(), Qt::Key_Escape); // nothing edited: back to the items
    EXPECT_DOUBLE_EQ(w->pegaValorproposta(), 7 * price);
}

// With every proposal's items loaded from the open ones, an item of the closed proposal takes no
// quantity; one of an open proposal that is not the current one makes its proposal current, and
// the total and "R$ Parcial" follow the quantity saved there.
TEST(ProposalWindow, WithEveryProposalLoadedTheSavedItemsProposalShowsItsTotal)
{
    ProposalRoad p;
    ASSERT_TRUE(p.ready);
    auto w = p.window();
    w->show();
    QTableWidget *proposals = grid(*w, "GradePropostas");
    ASSERT_EQ(proposals->rowCount(), 2);
    proposals->setCurrentCell(0, 0); // proposal 2
    w->findChild<QPushButton *>(QStringLiteral("CarregarTodas"))->click();
    ASSERT_EQ(w->page(), TFmSelecionaProposta::PageItems);
    ASSERT_EQ(w->items().size(), 12);

    openItem(*w, 303);
    ASSERT_EQ(w->page(), TFmSelecionaProposta::PageOrders);
    {
        DialogScript dialogs;
        dialogs.expect(DialogKind::Alert, QStringLiteral("A proposta atual não pode ser alterada."));
        typeIntoCell(grid(*w, "GradeFicha"), 0, 1, QStringLiteral("7"));
        EXPECT_EQ(dialogs.pending(), 0);
    }
    EXPECT_TRUE(w->findChild<QPushButton *>(QStringLiteral("Gravar"))->isHidden());
    QTest::keyClick(w.get(), Qt::Key_Escape);
    ASSERT_EQ(w->page(), TFmSelecionaProposta::PageItems);

    openItem(*w, 102);
    ASSERT_EQ(w->page(), TFmSelecionaProposta::PageOrders);
    typeIntoCell(grid(*w, "GradeFicha"), 0, 1, QStringLiteral("7"));
    QTest::keyClick(w.get(), Qt::Key_Escape);
    ASSERT_EQ(w->page(), TFmSelecionaProposta::PageItems);
    const auto item = std::find_if(w->items().cbegin(), w->items().cend(), [](const ProposalItem &i) { return i.idItem == 102; });
    ASSERT_NE(item, w->items().cend());
    ASSERT_EQ(item->qtdePedida, 7);
    const QString total = transform(7 * item->preco, QStringLiteral("@E 999,999,999.99")).trimmed();
    EXPECT_EQ(shownTotal(*w), total);
    QTest::keyClick(w.get(), Qt::Key_Escape);
    ASSERT_EQ(w->page(), TFmSelecionaProposta::PageProposals);
    for (int r = 0; r < proposals->rowCount(); ++r)
        if (proposals->item(r, 6)->text() == QStringLiteral("1")) {
            EXPECT_EQ(proposals->item(r, 3)->text().trimmed(), total);
        }
}

TEST(ProposalWindow, AnItemWhoseOrdersTimeOutIsNotOpened)
{
    ProposalRoad p;
    ASSERT_TRUE(p.ready);
    auto w = p.window();
    w->show();
    ASSERT_TRUE(w->BuscaProdutos(1));
    p.road.peer.setFaults({QStringLiteral("silence:035")});
    p.session->nTimeOut = 10;
    FastClock fast(20);
    DialogScript dialogs;
    dialogs.expect(DialogKind::Alert, QStringLiteral("tempo limite de espera"));
    dialogs.expect(DialogKind::Alert, QStringLiteral("Não foi possível carregar os pedidos do item"));
    openItem(*w, 102);
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(w->page(), TFmSelecionaProposta::PageItems);
    EXPECT_FALSE(p.road.codes().contains(QStringLiteral("036")));
}

// A quantity typed into the orders stays as typed however the clerk leaves the cell: the wheel
// scrolls, arrows, page keys, Tab and Enter only move.
TEST(ProposalWindow, KeysThatMoveKeepATypedQuantity)
{
    ProposalRoad p;
    ASSERT_TRUE(p.ready);
    auto w = p.window();
    w->show();
    QTableWidget *proposals = grid(*w, "GradePropostas");
    QTest::keyClick(proposals, Qt::Key_Down);
    QTest::keyClick(proposals, Qt::Key_Return);
    ASSERT_EQ(w->page(), TFmSelecionaProposta::PageItems);
    openItem(*w, 101);
    ASSERT_EQ(w->page(), TFmSelecionaProposta::PageOrders);
    QTableWidget *orders = grid(*w, "GradeFicha");
    ASSERT_EQ(orders->rowCount(), 3); // the two own stores, then another member's order
    const struct
    {
        char digit;
        int row;
        Qt::Key leave;
    } cases[] = {{'7', 0, Qt::Key_Down}, {'8', 1, Qt::Key_Up},     {'9', 0, Qt::Key_Tab},
                 {'6', 1, Qt::Key_PageUp}, {'4', 1, Qt::Key_PageDown}, {'5', 0, Qt::Key_Return}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.leave);
        orders->setCurrentCell(c.row, 1);
        QTest::keyClick(orders, c.digit);
        QLineEdit *editor = nullptr;
        for (QLineEdit *candidate : orders->findChildren<QLineEdit *>())
            if (candidate->isVisible())
                editor = candidate;
        ASSERT_NE(editor, nullptr);
        for (const int delta : {120, -240}) {
            const QPointF at(editor->width() / 2.0, editor->height() / 2.0);
            QWheelEvent wheel(at, editor->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(editor, &wheel);
        }
        QTest::keyClick(editor, c.leave);
        QCoreApplication::processEvents();
        EXPECT_FALSE(editor->isVisible()); // left the cell
        EXPECT_EQ(w->orders().at(c.row).qtde, c.digit - '0');
        EXPECT_EQ(orders->item(c.row, 1)->text(), QString(QLatin1Char(c.digit)));
    }
}

TEST(ProposalWindow, AClosedProposalTakesNoQuantity)
{
    ProposalRoad p;
    ASSERT_TRUE(p.ready);
    auto w = p.window();
    w->show();
    w->FiltraProposta(2);
    ASSERT_EQ(w->proposals().size(), 1);
    EXPECT_EQ(w->proposals().at(0).status, 2);
    ASSERT_TRUE(w->BuscaProdutos(w->proposals().at(0).id));
    openItem(*w, 301);
    ASSERT_EQ(w->page(), TFmSelecionaProposta::PageOrders);
    // The first store's fixed order of 12 came with the item.
    EXPECT_EQ(w->orders().at(0).qtde, 12);
    DialogScript dialogs;
    dialogs.expect(DialogKind::Alert, QStringLiteral("A proposta atual não pode ser alterada."));
    typeIntoCell(grid(*w, "GradeFicha"), 0, 1, QStringLiteral("20"));
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(w->orders().at(0).qtde, 12);
    EXPECT_EQ(grid(*w, "GradeFicha")->item(0, 1)->text(), QStringLiteral("12"));
    EXPECT_TRUE(w->findChild<QPushButton *>(QStringLiteral("Gravar"))->isHidden());
}

TEST(ProposalWindow, MarksTypedWithSpaceSurviveTheWindow)
{
    ProposalRoad p;
    ASSERT_TRUE(p.ready);
    {
        auto w = p.window();
        w->show();
        ASSERT_TRUE(w->BuscaProdutos(1));
        QTableWidget *items = grid(*w, "GradeItens");
        items->setCurrentCell(0, 0);
        QTest::keyClick(items, Qt::Key_Space);
        EXPECT_EQ(items->item(0, 0)->background().color(), QColor(0x00, 0xFF, 0xFF));
        QTest::keyClick(items, Qt::Key_T, Qt::ControlModifier);
        EXPECT_EQ(w->marks().size(), 3);
        QTest::keyClick(items, Qt::Key_N, Qt::ControlModifier);
        QTest::keyClick(items, Qt::Key_Space);
        w->reject();
    }
    EXPECT_EQ(p.road.rows(QStringLiteral("SELECT IDITEM FROM IProSel")).size(), 1);
    auto again = p.window();
    EXPECT_EQ(again->marks().size(), 1);
}

} // namespace
} // namespace tivra::test
