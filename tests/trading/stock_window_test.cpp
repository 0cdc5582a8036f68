/*
 * Tests the stock window, TEstoque, against a StockInstall fixture whose scripted peer records
 * every command code it receives. Each test queues the expected login windows and message boxes on
 * a DialogScript before calling start() or clicking a button, because the script answers windows
 * in the order they were queued; pending() == 0 afterwards shows every queued window appeared.
 * Results are checked in three places: the grid named "Grade", the local cache table SaldoAss read
 * through road.value(), and the codes the peer recorded. Most tests keep the window in an inner
 * block and check quitArrived() only after it ends; the guard test calls quit() on its own
 * connection.
 */
#include "stock_fixture.h"

#include "base/picture.h"
#include "comm/stock/stock_list.h"
#include "comm/stock/stock_login.h"
#include "comm/stock/stock_reserve.h"
#include "trading/t_fm_estoque_consulta_minhas_reservas.h"
#include "dialog_script.h"
#include "notice_dialogs.h"
#include "trading/t_estoque.h"
#include "typed_keys.h"

#include <QComboBox>
#include <QLabel>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <optional>
#include <tuple>

namespace tivra::test {
namespace {

// The login dialog, typed into and confirmed.
void typeLogin(DialogScript &dialogs, const QString &user, const QString &password)
{
    // Only queues a handler; the typing happens later, when start() opens the login window. The
    // dialog's result is returned so the script learns how the window closed.
    dialogs.expectWindow(QStringLiteral("TSenhaConsulta"), [user, password](QDialog &w) {
        typeText(w.findChild<QLineEdit *>(QStringLiteral("Usuario")), user);
        typeText(w.findChild<QLineEdit *>(QStringLiteral("Senha")), password);
        w.findChild<QPushButton *>(QStringLiteral("Entrar"))->click();
        return w.result();
    });
}

// Looked up again on every call, so callers may use it after the window has refilled its table.
QTableWidget *grid(TEstoque &w) { return w.findChild<QTableWidget *>(QStringLiteral("Grade")); }

// Scans column 7, which holds the product code, from the top and returns the first match, or -1
// when no row has the code; callers assert the row is at least 0 before they use it.
int rowOf(TEstoque &w, const QString &code)
{
    for (int r = 0; r < grid(w)->rowCount(); ++r)
        if (grid(w)->item(r, 7)->text() == code)
            return r;
    return -1;
}

// Each refused attempt costs one login window and one alert; after the third, a Stop box ends
// start() with false.
TEST(StockWindow, ThreeRefusedLoginsCloseTheWindowAndEndTheConnection)
{
    StockInstall road;
    ASSERT_TRUE(road.ready());
    {
        TEstoque window(road.main, road.main.ds.connection());
        DialogScript dialogs;
        // All three login-and-alert pairs plus the final Stop are queued before start(), since
        // nothing can be queued while start() is running.
        for (int attempt = 0; attempt < 3; ++attempt) {
            typeLogin(dialogs, QStringLiteral("101"), QStringLiteral("errada"));
            dialogs.expect(DialogKind::Alert, QStringLiteral("SENHA INVÁLIDA PARA A LOJA 000101"));
        }
        dialogs.expect(DialogKind::Stop, QStringLiteral("Número de tentativas excedido\r\nConsulte a Rede de Supermercados"));
        EXPECT_FALSE(window.start());
        EXPECT_EQ(dialogs.pending(), 0);
    }
    ASSERT_TRUE(road.quitArrived());
    // One "004" per attempt and nothing else before QUIT shows each refused login sent exactly one
    // command and no list was asked for.
    EXPECT_EQ(road.stockCodes(), (QStringList{QStringLiteral("004"), QStringLiteral("004"), QStringLiteral("004"),
                                              QStringLiteral("QUIT")}));
}

TEST(StockWindow, AStoreOfAnotherInstallationIsRefusedBeforeTheServerIsAsked)
{
    StockInstall road;
    ASSERT_TRUE(road.ready());
    {
        TEstoque window(road.main, road.main.ds.connection());
        DialogScript dialogs;
        // The user "12" belongs to no store of this installation, so the refusal comes from local
        // data; the peer sees no "004" at all (checked at the end).
        typeLogin(dialogs, QStringLiteral("12"), QStringLiteral("estoque"));
        dialogs.expect(DialogKind::Alert, QStringLiteral("A loja não está cadastrada no TIVRA."));
        dialogs.expectWindow(QStringLiteral("TSenhaConsulta"), [](QDialog &w) {
            // Nothing typed: "Entrar" stays off, the user cancels.
            EXPECT_FALSE(w.findChild<QPushButton *>(QStringLiteral("Entrar"))->isEnabled());
            // Returning Rejected stands for the user closing the second login window, which makes
            // start() give up.
            return int(QDialog::Rejected);
        });
        EXPECT_FALSE(window.start());
    }
    ASSERT_TRUE(road.quitArrived());
    EXPECT_EQ(road.stockCodes(), QStringList{QStringLiteral("QUIT")});
}

TEST(StockWindow, ReservingAnItemForTheLoggedInStore)
{
    StockInstall road;
    ASSERT_TRUE(road.ready());
    // The installation's first store is 000101; the user logs in as the second one.
    {
        TEstoque window(road.main, road.main.ds.connection());
        DialogScript dialogs;
        // The password here has a leading space and a capital letter, unlike the "estoque" used
        // elsewhere, and start() still succeeds; "102" is shown padded to six digits as the logged
        // store.
        typeLogin(dialogs, QStringLiteral("102"), QStringLiteral(" Estoque"));
        ASSERT_TRUE(window.start());
        EXPECT_EQ(window.loggedStore(), QStringLiteral("000102"));
        // Twelve rows, matching the twelve SaldoAss rows checked below, so the grid shows the
        // whole cache.
        ASSERT_EQ(grid(window)->rowCount(), 12);
        // Brand 0099 is in stock but no product list knows it.
        auto *brands = window.findChild<QComboBox *>(QStringLiteral("Marcas"));
        EXPECT_EQ(brands->itemText(0), QStringLiteral("Todas as marcas"));
        EXPECT_EQ(brands->findData(QStringLiteral("0099")), -1);
        // A brand keeps its rows; "Todas as marcas" shows every row again.
        brands->setCurrentIndex(1);
        const QString brand = brands->currentData().toString();
        // The grid must shrink to exactly the cache rows of that brand, and fewer than 12 proves
        // the filter removed something.
        const int ofBrand = road.value(QStringLiteral("SELECT COUNT(*) FROM SaldoAss WHERE CCDMARCA = ?1"), {brand}).toInt();
        EXPECT_EQ(grid(window)->rowCount(), ofBrand);
        EXPECT_LT(ofBrand, 12);
        brands->setCurrentIndex(0);
        EXPECT_EQ(grid(window)->rowCount(), 12);
        EXPECT_EQ(road.value(QStringLiteral("SELECT COUNT(*) FROM SaldoAss")).toInt(), 12);

        const QString code = QStringLiteral("0000004");
        const int row = rowOf(window, code);
        ASSERT_GE(row, 0);
        grid(window)->setCurrentCell(row, 0);
        // Reserved boxes (QTDECX), unit and price are read before the reservation so the changes
        // can be checked afterwards.
        const qint64 before = road.value(QStringLiteral("SELECT QTDECX FROM SaldoAss WHERE CCDPROD = ?1"), {code}).toLongLong();
        const QString unit = road.value(QStringLiteral("SELECT CODUNID FROM SaldoAss WHERE CCDPROD = ?1"), {code}).toString();
        const double price = road.value(QStringLiteral("SELECT PRECO FROM SaldoAss WHERE CCDPROD = ?1"), {code}).toDouble();
        // The label totals the available quantity (QTDE - QTDECX) times PRECO over all cache rows.
        const double totalBefore = road.value(QStringLiteral("SELECT SUM((QTDE - QTDECX) * PRECO) FROM SaldoAss")).toDouble();
        auto *total = window.findChild<QLabel *>(QStringLiteral("ValorTotal"));
        // transform() formats with the picture mask; both sides are trimmed because the masked
        // text may carry padding.
        EXPECT_EQ(total->text().trimmed(), transform(totalBefore, QStringLiteral("@E 9,999,999.99")).trimmed());
        dialogs.expectWindow(QStringLiteral("TReservaProduto"), [](QDialog &d) {
            auto *quantity = d.findChild<QSpinBox *>(QStringLiteral("Quantidade"));
            // Ctrl+A selects the spin box's current text so the typed "5" replaces it instead of
            // being appended.
            QTest::keyClick(quantity, Qt::Key_A, Qt::ControlModifier);
            typeText(quantity, QStringLiteral("5"));
            // Arrows, page keys and the wheel leave the typed quantity as it is.
            pressMovingKeys(quantity);
            EXPECT_EQ(quantity->text(), QStringLiteral("5"));
            // Leaving the field with Tab commits the typed text, so value() reads 5 only after
            // this key.
            QTest::keyClick(quantity, Qt::Key_Tab);
            EXPECT_EQ(quantity->value(), 5);
            d.findChild<QPushButton *>(QStringLiteral("Confirmar"))->click();
            return d.result();
        });
        // The third argument is the answer the script gives to the question; the reservation goes
        // ahead, so 1 confirms here.
        dialogs.expect(DialogKind::YesNo,
                       QStringLiteral("Tem certeza que deseja reservar este produto?\r\nQuantidade a reservar: 5"), 1);
        // Description and unit are read from grid columns 0 and 1 before the click, because the
        // expected Info text is built from them.
        const QString description = grid(window)->item(row, 0)->text().trimmed();
        const QString un = grid(window)->item(row, 1)->text().trimmed();
        dialogs.expect(DialogKind::Info, QStringLiteral("Reserva efetuada: 5 ") + un + QStringLiteral(" de ") + description + u'.');
        // The click runs the queued windows in order: quantity dialog, confirmation, then the Info
        // box.
        window.findChild<QPushButton *>(QStringLiteral("Reservar"))->click();
        EXPECT_EQ(dialogs.pending(), 0);
        // The value available drops by what was reserved.
        EXPECT_EQ(total->text().trimmed(), transform(totalBefore - 5 * price, QStringLiteral("@E 9,999,999.99")).trimmed());

        // Reserving adds 5 to QTDECX, so QTDE - QTDECX, the available quantity, falls by 5.
        EXPECT_EQ(road.value(QStringLiteral("SELECT QTDECX FROM SaldoAss WHERE CCDPROD = ?1"), {code}).toLongLong(), before + 5);
        EXPECT_EQ(road.value(QStringLiteral("SELECT RESERVA FROM SaldoAss WHERE CCDPROD = ?1"), {code}).toInt(), 1);
        // After the refresh the selection stays on the reserved product, and its row is drawn in
        // green (0x008000).
        EXPECT_EQ(grid(window)->item(grid(window)->currentRow(), 7)->text(), code);
        EXPECT_EQ(grid(window)->item(grid(window)->currentRow(), 0)->foreground().color(), QColor(0x00, 0x80, 0x00));
        // The limit check and the reservation carry the logged-in store.
        EXPECT_TRUE(road.commands().contains(qMakePair(QStringLiteral("061"), QStringLiteral("000102"))));
        // The reservation is the last stock command: store, product code and unit separated by
        // commas, then the quantity right-aligned in ten characters, so 5 becomes nine spaces and
        // "5".
        EXPECT_EQ(road.stockCommands().last(),
                  qMakePair(QStringLiteral("002"), QString(QStringLiteral("000102,") + code + u',' + unit + QStringLiteral(",         5"))));
    }
    ASSERT_TRUE(road.quitArrived());
    // The salt is a setting only: no other file of the installation holds it.
    QDirIterator files(road.install.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (path.endsWith(QLatin1String("tivra.ini")))
            continue;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains(CentralPeer::stockSalt)) << path.toStdString();
    }
}

// Drives the connection, login, list and reservation objects directly, without the window, so the
// reservation guard is tested by itself.
TEST(StockWindow, TheGuardSendsNoReservationOfZeroOrAboveAvailable)
{
    StockInstall road;
    ASSERT_TRUE(road.ready());
    stock::StockConnection connection(showAsDialog);
    ASSERT_TRUE(connection.open(road.main));
    ASSERT_TRUE(stock::StockLogin(connection).run(QStringLiteral("000101"), QStringLiteral("estoque")).ok());
    const stock::StockList list = stock::fetchStockList(connection);
    const auto row = std::find_if(list.rows.cbegin(), list.rows.cend(),
                                  [](const stock::StockRow &r) { return r.ccdprod == QLatin1String("0000004"); });
    ASSERT_NE(row, list.rows.cend());
    // The product must have something available, or the over-the-limit and exact cases would
    // collapse into the zero case.
    const qint64 all = row->available();
    ASSERT_GT(all, 0);
    struct Case
    {
        qint64 quantity, available;
        bool done;
    };
    // Each case passes its own available quantity instead of the refreshed one; with all = 7 the
    // cases are 0 of 7 refused, 8 of 7 refused, 7 of 7 accepted, and 1 of 0 refused.
    const QList<Case> cases = {{0, all, false}, {all + 1, all, false}, {all, all, true}, {1, 0, false}};
    int sent = 0;
    for (const Case &c : cases) {
        const Outcome o = stock::StockReserve(connection).run(QStringLiteral("000101"), row->ccdprod, row->codunid,
                                                              c.quantity, c.available);
        EXPECT_EQ(o.ok(), c.done) << c.quantity << ": " << o.notice.text.toStdString();
        // Only accepted cases should reach the server, so the number of "002" codes must equal
        // this count.
        sent += c.done ? 1 : 0;
    }
    connection.quit();
    ASSERT_TRUE(road.quitArrived());
    // A refused case that still sent its command would make the peer's "002" count larger than
    // sent.
    EXPECT_EQ(road.stockCodes().count(QStringLiteral("002")), sent);
}

// This test keeps the window until the test ends and does not check for QUIT.
TEST(StockWindow, DueDatesAndCancellingAnOwnReservation)
{
    StockInstall road;
    ASSERT_TRUE(road.ready());
    TEstoque window(road.main, road.main.ds.connection());
    DialogScript dialogs;
    typeLogin(dialogs, QStringLiteral("101"), QStringLiteral("estoque"));
    ASSERT_TRUE(window.start());
    const QString code = QStringLiteral("0000001");
    const int row = rowOf(window, code);
    ASSERT_GE(row, 0);
    grid(window)->setCurrentCell(row, 0);
    // A lambda, so each call queries the cache again rather than returning a value saved once.
    const auto available = [&] {
        return road.value(QStringLiteral("SELECT QTDE - QTDECX FROM SaldoAss WHERE CCDPROD = ?1"), {code}).toLongLong();
    };
    const qint64 before = available();
    const auto total = [&] { return window.findChild<QLabel *>(QStringLiteral("ValorTotal"))->text().trimmed(); };
    const double price = road.value(QStringLiteral("SELECT PRECO FROM SaldoAss WHERE CCDPROD = ?1"), {code}).toDouble();
    const double totalBefore = road.value(QStringLiteral("SELECT SUM((QTDE - QTDECX) * PRECO) FROM SaldoAss")).toDouble();

    // Three due dates; the line without a date is left out.
    dialogs.expectWindow(QStringLiteral("TfmConsultaFaturas"), [](QDialog &d) {
        EXPECT_EQ(d.findChild<QTableWidget *>(QStringLiteral("Grade"))->rowCount(), 3);
        return int(QDialog::Accepted);
    });
    window.findChild<QPushButton *>(QStringLiteral("Vencimentos"))->click();

    // Two open reservations (the line of quantity 0 and the one of eight fields are not listed);
    // the one made at the network stays, the one made here is cancelled.
    dialogs.expectWindow(QStringLiteral("TFmEstoqueConsultaMinhasReservas"), [](QDialog &d) {
        auto &mine = static_cast<TFmEstoqueConsultaMinhasReservas &>(d);
        auto *rows = d.findChild<QTableWidget *>(QStringLiteral("Grade"));
        EXPECT_EQ(rows->rowCount(), 2);
        for (int r = 0; r < rows->rowCount(); ++r)
            if (mine.reservations().at(r).origem == 1)
                rows->setCurrentCell(r, 0);
        d.findChild<QPushButton *>(QStringLiteral("CancelarReserva"))->click();
        // Exactly two rows are listed, so the row with origem 3 is 0 when row 0 has it, and 1
        // otherwise.
        rows->setCurrentCell(mine.reservations().at(0).origem == 3 ? 0 : 1, 0);
        d.findChild<QPushButton *>(QStringLiteral("CancelarReserva"))->click();
        EXPECT_EQ(rows->rowCount(), 1);
        return int(QDialog::Accepted);
    });
    // Queued in the order of the two clicks inside the handler: the alert for the first click,
    // then the confirmation for the second, answered with 1.
    dialogs.expect(DialogKind::Alert, QStringLiteral("Cancelar somente reservas realizadas através do TIVRA"));
    dialogs.expect(DialogKind::NoYes, QStringLiteral("Você tem certeza que irá cancelar a reserva selecionada?"), 1);
    window.findChild<QPushButton *>(QStringLiteral("Reservas"))->click();
    EXPECT_EQ(dialogs.pending(), 0);
    // The cancelled reservation held 4 units of this product, so the availability rises by 4 and
    // the total by 4 times its price.
    EXPECT_EQ(available(), before + 4);
    EXPECT_EQ(total(), transform(totalBefore + 4 * price, QStringLiteral("@E 9,999,999.99")).trimmed());
    EXPECT_EQ(grid(window)->item(grid(window)->currentRow(), 7)->text(), code);
    // One "027" means only the confirmed cancellation reached the server; the refused attempt sent
    // nothing.
    EXPECT_EQ(road.stockCodes().count(QStringLiteral("027")), 1);
}

// One download outcome: the fault given to the peer, the alert expected, the cache and grid rows
// left behind, and whether the reservation buttons are offered.
struct ListCase
{
    // Used as the test's name suffix by the name generator below.
    const char *name;
    // Passed to the peer's setFaults; the empty string means a plain server.
    const char *fault;
    const char *message; // the box shown, null: none
    int rows;            // cache rows after the download (the old cache held one)
    bool offersReserve;  // a failed list leaves the old rows to look at, not to reserve from
};

class StockWindowList : public ::testing::TestWithParam<ListCase>
{
};

TEST_P(StockWindowList, WhatTheDownloadLeaves)
{
    const ListCase &c = GetParam();
    StockInstall road;
    ASSERT_TRUE(road.ready());
    // An old cache row inserted before start(): a count of 1 afterwards means the cache was kept,
    // while 12 or 0 means the download replaced it.
    road.sql(QStringLiteral("INSERT INTO SaldoAss (CCDPROD, CODUNID, DESCR, QTDE) VALUES ('9999999', '001', 'ANTIGO', 1)"));
    {
        TEstoque window(road.main, road.main.ds.connection());
        DialogScript dialogs;
        typeLogin(dialogs, QStringLiteral("101"), QStringLiteral("estoque"));
        // Faults are set after the login is queued but before start(), so they are active during
        // the download that start() performs.
        road.peer.setFaults({QString::fromLatin1(c.fault)});
        // A silent server's ten seconds pass in half a second.
        const bool silent = QByteArray(c.fault) == "silence:001";
        std::optional<FastClock> fast;
        if (silent) {
            window.oServer().socket().nTimeOut = 10;
            // The timeout is ten seconds and the clock runs twenty times faster, so the wait lasts
            // half a second; the timeout alert is queued first because it comes before the case's
            // own message.
            fast.emplace(20);
            dialogs.expect(DialogKind::Alert, QStringLiteral("tempo limite de espera"));
        }
        // A null message means no alert at all, as in the plain, split and merged cases.
        if (c.message)
            dialogs.expect(DialogKind::Alert, QString::fromUtf8(c.message));
        EXPECT_TRUE(window.start());
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_EQ(road.value(QStringLiteral("SELECT COUNT(*) FROM SaldoAss")).toInt(), c.rows);
        EXPECT_EQ(grid(window)->rowCount(), c.rows);
        // isVisibleTo(&window) checks visibility relative to the window, which holds even though
        // the window was never shown.
        for (const char *name : {"Reservar", "Reservas"})
            EXPECT_EQ(window.findChild<QPushButton *>(QString::fromLatin1(name))->isVisibleTo(&window), c.offersReserve)
                << name;
    }
    road.peer.setFaults({});
    // QUIT is checked only where the reply arrived whole; the cut-reply and silence cases skip it.
    if (QByteArray(c.fault) != "close-mid-reply:001" && QByteArray(c.fault) != "silence:001") {
        EXPECT_TRUE(road.quitArrived());
    }
}

// An empty stock still replaces the old row with none and still offers reservations; only the
// three failed downloads keep the old row and hide both buttons.
INSTANTIATE_TEST_SUITE_P(
    Cases, StockWindowList,
    ::testing::Values(ListCase{"plain", "", nullptr, 12, true},
                      ListCase{"splitPackets", "split-lines:001", nullptr, 12, true},
                      ListCase{"mergedPackets", "merge-lines", nullptr, 12, true},
                      ListCase{"emptyStock", "stock-empty", "NÃO FOI ENCONTRADO NENHUM PRODUTO EM ESTOQUE", 0, true},
                      ListCase{"errorReply", "error-reply:001", "Erro ao atualizar o saldo", 1, false},
                      ListCase{"cutReply", "close-mid-reply:001", "Erro ao atualizar o saldo", 1, false},
                      ListCase{"silence", "silence:001", "Erro ao atualizar o saldo", 1, false}),
    [](const auto &info) { return std::string(info.param.name); });

// After an error reply the old rows are shown, and no key of the window reaches a reservation.
TEST(StockWindow, AfterAnErrorReplyNoKeyReachesAReservation)
{
    StockInstall road;
    ASSERT_TRUE(road.ready());
    // The old row makes the failed download leave exactly one row to look at.
    road.sql(QStringLiteral("INSERT INTO SaldoAss (CCDPROD, CODUNID, DESCR, QTDE) VALUES ('0012345', '001', 'ANTIGO', 9)"));
    {
        TEstoque window(road.main, road.main.ds.connection());
        DialogScript dialogs;
        typeLogin(dialogs, QStringLiteral("101"), QStringLiteral("estoque"));
        road.peer.setFaults({QStringLiteral("error-reply:001")});
        dialogs.expect(DialogKind::Alert, QStringLiteral("Erro ao atualizar o saldo"));
        ASSERT_TRUE(window.start());
        EXPECT_EQ(dialogs.pending(), 0);
        // The window is shown and made active so focus moves and key presses reach its widgets.
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_EQ(grid(window)->rowCount(), 1);
        // Every control Tab reaches, each pressed with Space and Enter: no reservation dialog opens
        // (the script fails on any window it does not expect).
        QSet<QWidget *> reached;
        window.findChild<QComboBox *>(QStringLiteral("Marcas"))->setFocus(); // the row of buttons begins there
        // Thirty Tab presses go around the focus chain; every button reached is pressed with
        // Space, except the filter toggle and the "&Retorna" button, which are left unpressed.
        for (int i = 0; i < 30; ++i) {
            QWidget *focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            reached << focus;
            if (auto *b = qobject_cast<QPushButton *>(focus); b && b->objectName() != QLatin1String("Filtro")
                && b->text() != QLatin1String("&Retorna")) {
                QTest::keyClick(b, Qt::Key_Space);
            }
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        // The Reservar button never takes focus, so no key reaches it.
        EXPECT_FALSE(reached.contains(window.findChild<QPushButton *>(QStringLiteral("Reservar"))));
        EXPECT_EQ(dialogs.pending(), 0);
    }
    road.peer.setFaults({});
    // No "002" reservation reached the peer during any of the key presses.
    EXPECT_FALSE(road.stockCodes().contains(QStringLiteral("002")));
}

} // namespace
} // namespace tivra::test

namespace tivra::test {
namespace {

// Uses a RoadInstall with three rows written straight into SaldoAss; Filtra({}) fills the grid
// with no brand filter.
TEST(StockWindowFilterBar, TypedEntriesNarrowTheRowsAndTheButtonTakesTheBarAway)
{
    RoadInstall road;
    ASSERT_TRUE(road.ready());
    for (const auto &[code, descr, brand] : {std::tuple{"0000012", "ARROZ TIPO 1 5KG", "0001"},
                                             std::tuple{"0000034", "FEIJAO CARIOCA 1KG", "0001"},
                                             std::tuple{"0000056", "ARROZ INTEGRAL 1KG", "0002"}})
        road.sql(QStringLiteral("INSERT INTO SaldoAss (CCDPROD, CODUNID, DESCR, CCDMARCA, QTDE, QTDECX, PRECO, UNIDADE, "
                                "QTDECXS, NCOMPENSA, RESERVA) VALUES (?1, '001', ?2, ?3, 10, 0, 5, 'CX', 1, 0, 0)"),
                 {QString::fromLatin1(code), QString::fromLatin1(descr), QString::fromLatin1(brand)});
    TEstoque window(road.main, road.main.ds.connection());
    window.Filtra({});
    // Codes of the rows not hidden, in grid order, so the checks see both which rows remain and
    // their order.
    const auto shown = [&] {
        QStringList codes;
        for (int r = 0; r < grid(window)->rowCount(); ++r)
            if (!grid(window)->isRowHidden(r))
                codes << grid(window)->item(r, 7)->text();
        return codes;
    };
    ASSERT_EQ(shown().size(), 3);
    auto *button = window.findChild<QPushButton *>(QStringLiteral("Filtro"));
    auto *bar = window.findChild<QWidget *>(QStringLiteral("BarraFiltro"));
    // The bar is there at opening, its button pushed.
    EXPECT_TRUE(button->isChecked());
    EXPECT_EQ(button->toolTip(), QStringLiteral("Habilita Filtro"));
    auto *product = bar->findChild<QLineEdit *>(QStringLiteral("filtro1"));
    ASSERT_NE(product, nullptr);
    typeText(product, QStringLiteral("arroz"));
    QTest::keyClick(product, Qt::Key_Return);
    // "arroz" matches the upper-case ARROZ descriptions, so the match ignores case; both ARROZ
    // rows stay, in the order shown.
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("0000056"), QStringLiteral("0000012")}));
    // Entries of two columns must both be found.
    auto *code = bar->findChild<QLineEdit *>(QStringLiteral("filtro8"));
    typeText(code, QStringLiteral("12"));
    QTest::keyClick(code, Qt::Key_Return);
    // Both entries must match: "12" is in 0000012 only, and that row also matches "arroz".
    EXPECT_EQ(shown(), QStringList{QStringLiteral("0000012")});
    // The current row moves to the only row still shown.
    EXPECT_EQ(grid(window)->currentRow(), rowOf(window, QStringLiteral("0000012")));
    // The brand filter keeps the bar's entries.
    window.Filtra(QStringLiteral("0002"));
    // Brand 0002 applied on top of the entries leaves nothing, since the one remaining row is of
    // brand 0001.
    EXPECT_TRUE(shown().isEmpty());
    window.Filtra({});
    // Unpushed, the bar goes and every row is back.
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_FALSE(button->isChecked());
    // Unchecking hides the bar and drops its entries, so all three rows come back.
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(shown().size(), 3);
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_FALSE(bar->isHidden());
    // Checked again, the bar returns with its entries empty and every row still shown.
    EXPECT_TRUE(product->text().isEmpty());
    EXPECT_EQ(shown().size(), 3);
}

} // namespace
} // namespace tivra::test
