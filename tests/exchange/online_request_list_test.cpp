/*
 * Drives the purchase-request list (TConsultaSol2) and its view (TVisualizaSOL2) against a
 * simulated central's server, through real widgets. Each test first queues the dialogs it expects
 * in a DialogScript: the online refresh window run by exec, questions with their answers, alerts
 * and previews. It then opens the window and works it with simulated keys and clicks. The checks
 * fall on what the central received, grouped by command code (056 for the list's refresh, 057 for
 * a request's items), and on the solicit, itemsol and pedenvio rows left behind. The send cases
 * check that status moves to 2 with a six-character central code. The failure cases check that
 * exactly one message is shown and that status stays 0.
 */
#include "caption_cuts.h"
#include "base/application.h"
#include "base/clock.h"
#include "base/ini_file.h"
#include "base/services.h"
#include "dialog_script.h"
#include "exchange/send_server.h"
#include "exchange/send_window.h"
#include "pages/page_preview.h"
#include "requests/t_consulta_sol2.h"
#include "requests/t_visualiza_sol2.h"
#include "server_fixture.h"
#include "settle.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

namespace tivra::test {
namespace {

// Looks a child up by object name. A missing widget records a non-fatal failure naming it, and the
// null pointer is still returned.
template <typename T>
T *child(QWidget &parent, const char *name)
{
    T *found = parent.findChild<T *>(QString::fromLatin1(name));
    EXPECT_TRUE(found) << name;
    return found;
}

// Collects one column's texts top to bottom. Every row must hold an item in that column, since
// item() is dereferenced.
QStringList column(QTableWidget *grid, int index)
{
    QStringList out;
    for (int row = 0; row < grid->rowCount(); ++row)
        out << grid->item(row, index)->text();
    return out;
}

// An installation of central 001 beside the simulated central's server, its stores' requests
// known to the central through their statements.
struct OnlineRequests : ::testing::Test
{
    ServerInstall road;
    const QString store = QStringLiteral("000101");

    // A fatal failure here skips the test body. The app's main form and the shared main data
    // source are pointed at this installation so the windows under test find them.
    void SetUp() override
    {
        ASSERT_TRUE(road.ready());
        road.app->oMainForm = &road.main;
        services().mainDataSource = &road.main.ds; // as the main window opens it
    }
    // Clears the global pointers so a later test never reaches this destroyed installation; the
    // main form is cleared only when the app exists.
    void TearDown() override
    {
        services().mainDataSource = nullptr;
        if (road.app)
            road.app->oMainForm = nullptr;
    }
    // The payloads of the commands of one code the central received.
    QStringList commands(const char *code) const
    {
        QStringList out;
        for (const auto &[received, payload] : road.commands())
            if (received == QLatin1String(code))
                out << payload;
        return out;
    }
    // Drive for a scripted window: runs its modal loop with exec and returns the result code.
    static ScriptedDialogs::Drive runIt()
    {
        return [](QDialog &w) { return w.exec(); };
    }
};

TEST_F(OnlineRequests, ListRefreshesTheStoresRequestsAndFilters)
{
    DialogScript dialogs;
    dialogs.expectWindow(QStringLiteral("TConsultaDadosOnLine"), runIt());
    TConsultaSol2 window(road.main);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Consulta das Solicitações de Compra"));

    // The central was asked for the first store's requests of the last 360 days.
    const QStringList asked = commands("056");
    ASSERT_EQ(asked.size(), 1);
    const QDate today = clock::today();
    EXPECT_EQ(asked[0],
              store + QChar(0) + today.addDays(-360).toString(QStringLiteral("dd/MM/yyyy")) + QChar(0)
                  + today.toString(QStringLiteral("dd/MM/yyyy")));

    auto *grid = child<QTableWidget>(window, "oBrwSolicitacao");
    // The grid must list the store's requests newest DATA first, with ties broken by sr_recno
    // descending; codes are trimmed so stored padding does not count.
    const QList<QVariantList> stored = road.rows(
        QStringLiteral("SELECT CCDTIV FROM solicit WHERE CCDFIC = ? ORDER BY DATA DESC, sr_recno DESC"), {store});
    ASSERT_FALSE(stored.isEmpty());
    QStringList codes;
    for (const QVariantList &r : stored)
        codes << r.value(0).toString().trimmed();
    EXPECT_EQ(column(grid, 0), codes);
    for (const QString &code : codes)
        EXPECT_EQ(code.size(), 6) << code.toStdString();
    // The central's requests are implanted: green is for sent, red for unsent, black for these.
    EXPECT_EQ(grid->item(0, 10)->text(), QStringLiteral("2"));
    EXPECT_EQ(grid->item(0, 0)->foreground().color(), QColor(Qt::black));
    EXPECT_FALSE(child<QPushButton>(window, "btnEnviar")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(window, "btnNotaFiscal")->isEnabled());
    // At a fixed 1366x768 and after settle() lets the layout apply, captionCuts must report no
    // caption cut.
    window.showNormal();
    window.setGeometry(0, 0, 1366, 768);
    test::settle();
    EXPECT_EQ(test::captionCuts(window), QStringList());

    // "Não enviadas": none of them; "Implantadas": all.
    auto *status = child<QComboBox>(window, "cmbStatus");
    status->setFocus();
    // Counting from Home: 1 "Implantadas", 2 "Enviadas", 3 "Não enviadas". End reaches index 3,
    // and two Ups go back to index 1.
    QTest::keyClick(status, Qt::Key_End);
    EXPECT_EQ(status->currentText(), QStringLiteral("Não enviadas"));
    EXPECT_EQ(grid->rowCount(), 0);
    QTest::keyClick(status, Qt::Key_Up);
    QTest::keyClick(status, Qt::Key_Up);
    EXPECT_EQ(status->currentText(), QStringLiteral("Implantadas"));
    EXPECT_EQ(column(grid, 0), codes);

    // Retornar closes the list with result 1.
    QTest::mouseClick(child<QPushButton>(window, "btnRetornar"), Qt::LeftButton);
    EXPECT_EQ(window.result(), 1);
}

TEST_F(OnlineRequests, ViewRefreshesTheItemsOfTheSelectedRequest)
{
    DialogScript dialogs;
    dialogs.expectWindow(QStringLiteral("TConsultaDadosOnLine"), runIt());
    TConsultaSol2 window(road.main);
    window.show();
    QApplication::setActiveWindow(&window);
    auto *grid = child<QTableWidget>(window, "oBrwSolicitacao");
    ASSERT_GT(grid->rowCount(), 0);
    // The first row's central code, which the view must both ask the central for (057) and show.
    const QString ccdtiv = grid->item(0, 0)->text();

    int items = -1;
    QString documento;
    // Showing the view refreshes its items, which is why a second refresh window is queued after
    // this drive. The drive reads the item count and CCDTIV, then closes the view with Retorna.
    dialogs.expectWindow(QStringLiteral("TVisualizaSOL2"), [&](QDialog &view) {
        view.show(); // refreshes its items first
        items = child<RowView>(view, "tbItemSol")->rowCount();
        documento = child<QLineEdit>(view, "CCDTIV")->text();
        QTest::mouseClick(child<QPushButton>(view, "btnRetorna"), Qt::LeftButton);
        return view.result();
    });
    dialogs.expectWindow(QStringLiteral("TConsultaDadosOnLine"), runIt());
    grid->setFocus();
    // Return on the focused grid opens the view for the current row.
    QTest::keyClick(grid, Qt::Key_Return);

    ASSERT_EQ(commands("057").size(), 1);
    EXPECT_EQ(commands("057")[0], ccdtiv);
    EXPECT_EQ(documento, ccdtiv);
    // Only items whose product matches on both product code and unit count, and the view's rows
    // must equal that number.
    const int stored = road.value(QStringLiteral("SELECT count(*) FROM itemsol a INNER JOIN produto b ON "
                                                 "b.CCDPROD = a.CCDPROD AND b.CODUNID = a.CODUNID WHERE a.CCDTIV = ?"),
                                  {ccdtiv})
                           .toInt();
    EXPECT_GT(stored, 0);
    EXPECT_EQ(items, stored);
}

TEST_F(OnlineRequests, ViewOfARequestTheCentralDoesNotKnowShowsNoItems)
{
    // A request with central code 999999, status 2 and total 10.5, stored locally for the store.
    road.sql(QStringLiteral("INSERT INTO solicit (CODIGO, CCDFIC, CCDTIV, DATA, TOTAL, NITEMS, STATUS, ORIGEM) "
                            "VALUES ('zzzz000001', ?, '999999', ?, 10.5, 1, 2, 0)"),
             {store, clock::today().toString(Qt::ISODate)});
    DialogScript dialogs;
    dialogs.expectWindow(QStringLiteral("TConsultaDadosOnLine"), runIt());
    TVisualizaSOL2 view(road.main, QStringLiteral("999999"), QString());
    // The view still asks the central (one 057) and shows the local header, e.g. 10.5 as "10,50",
    // but it lists no items.
    view.show();
    EXPECT_TRUE(view.isVisible());
    EXPECT_EQ(commands("057").size(), 1);
    EXPECT_EQ(child<QLineEdit>(view, "CODIGO")->text(), QStringLiteral("zzzz000001"));
    EXPECT_EQ(child<QLineEdit>(view, "TOTAL")->text().trimmed(), QStringLiteral("10,50"));
    EXPECT_EQ(child<RowView>(view, "tbItemSol")->rowCount(), 0);
}

TEST_F(OnlineRequests, UnsentRequestIsReadByItsOwnCodeAndCanBeDeletedWithItsItems)
{
    // Unsent (status 0, empty CCDTIV) and dated tomorrow, so it sorts to the top; its one item is
    // 2 x 5.
    road.sql(QStringLiteral("INSERT INTO solicit (CODIGO, CCDFIC, CCDTIV, DATA, TOTAL, NITEMS, STATUS, ORIGEM) "
                            "VALUES ('aaaa000001', ?, '', ?, 10, 1, 0, 0)"),
             {store, clock::today().addDays(1).toString(Qt::ISODate)});
    road.sql(QStringLiteral("INSERT INTO itemsol (CCDSOL, ITEMSEQ, CCDPROD, CODUNID, QTDEPED, PRECO) "
                            "VALUES ('aaaa000001', '001', '0000001', '001', 2, 5)"));
    DialogScript dialogs;
    dialogs.expectWindow(QStringLiteral("TConsultaDadosOnLine"), runIt());
    TConsultaSol2 window(road.main);
    window.show();
    QApplication::setActiveWindow(&window);
    auto *grid = child<QTableWidget>(window, "oBrwSolicitacao");
    ASSERT_GT(grid->rowCount(), 0);
    // Newest first: the unsent request of tomorrow, red.
    EXPECT_EQ(grid->item(0, 10)->text(), QStringLiteral("0"));
    EXPECT_EQ(grid->item(0, 0)->foreground().color(), QColor(Qt::red));
    const int before = grid->rowCount();

    // "Imprimir", in the list and in the view, shows the request's sheet with its item.
    QStringList printed;
    // Queues a handler for the next preview. The handler records page 0's texts joined by '|'
    // (empty if there are no pages) and returns 0. It is queued again before each print.
    const auto expectSheet = [&] {
        dialogs.expectWindow(QStringLiteral("TPagePreview"), [&](QDialog &preview) {
            const PageDocument &sheet = static_cast<TPagePreview &>(preview).document();
            printed << (sheet.pageCount() > 0 ? sheet.page(0).texts().join(u'|') : QString());
            return 0;
        });
    };
    expectSheet();
    QTest::mouseClick(child<QPushButton>(window, "btnImprimir"), Qt::LeftButton);

    // Without a central code the view reads it by its own code, and asks the central nothing.
    QString codigo;
    // Inside the view, the code is read and a second sheet is printed from the view's own button.
    dialogs.expectWindow(QStringLiteral("TVisualizaSOL2"), [&](QDialog &view) {
        view.show();
        codigo = child<QLineEdit>(view, "CODIGO")->text();
        expectSheet();
        QTest::mouseClick(child<QPushButton>(view, "btnImprimir"), Qt::LeftButton);
        return 1;
    });
    QTest::mouseClick(child<QPushButton>(window, "btnVisualiza"), Qt::LeftButton);
    EXPECT_EQ(codigo, QStringLiteral("aaaa000001"));
    // An empty central code means the view reads the request by CODIGO and sends no 057.
    EXPECT_TRUE(commands("057").isEmpty());
    // One sheet from the list and one from the view, each holding the 2 x 5,00 total padded to
    // 10,00.
    ASSERT_EQ(printed.size(), 2);
    for (const QString &sheet : std::as_const(printed)) {
        EXPECT_TRUE(sheet.contains(QStringLiteral("Solicitação de Compras"))) << sheet.toStdString();
        EXPECT_TRUE(sheet.contains(QStringLiteral("Código: 1."))) << sheet.toStdString();
        EXPECT_TRUE(sheet.contains(QStringLiteral("      10,00"))) << sheet.toStdString(); // 2 x 5,00
    }

    // While its order file waits for the central's answer, it stays.
    road.sql(QStringLiteral("CREATE TABLE IF NOT EXISTS pedenvio (arquivo TEXT NOT NULL, ccdsol TEXT NOT NULL, "
                            "ccdfic TEXT NOT NULL, PRIMARY KEY (arquivo, ccdsol))"));
    road.sql(QStringLiteral("INSERT INTO pedenvio VALUES ('000101aaaa000001.ENV', 'aaaa000001', ?)"), {store});
    // The question is answered with 1. The alert then refuses the delete, so the row count and the
    // item remain.
    dialogs.expect(DialogKind::NoYes, QStringLiteral("A solicitação ainda não foi enviada, você deseja exclui-la?"), 1);
    dialogs.expect(DialogKind::Alert, QStringLiteral("Esta solicitação já foi entregue à Associação e aguarda confirmação."));
    auto *excluir = child<QPushButton>(window, "btnExcluir");
    ASSERT_TRUE(excluir->isEnabled());
    QTest::mouseClick(excluir, Qt::LeftButton);
    EXPECT_EQ(grid->rowCount(), before);
    EXPECT_EQ(road.value(QStringLiteral("SELECT count(*) FROM itemsol WHERE CCDSOL = 'aaaa000001'")).toInt(), 1);

    // With the pending file gone, the same answer deletes the request and its item. Row 0 is
    // reselected first, and the grid loses exactly one row.
    road.sql(QStringLiteral("DELETE FROM pedenvio"));
    grid->setCurrentCell(0, 0);
    dialogs.expect(DialogKind::NoYes, QStringLiteral("A solicitação ainda não foi enviada, você deseja exclui-la?"), 1);
    QTest::mouseClick(excluir, Qt::LeftButton);
    EXPECT_EQ(grid->rowCount(), before - 1);
    EXPECT_EQ(road.value(QStringLiteral("SELECT count(*) FROM solicit WHERE CODIGO = 'aaaa000001'")).toInt(), 0);
    EXPECT_EQ(road.value(QStringLiteral("SELECT count(*) FROM itemsol WHERE CCDSOL = 'aaaa000001'")).toInt(), 0);
}

TEST_F(OnlineRequests, SendAndSendAgainGoThroughTheServersRoute)
{
    const QList<AgendaItem> items = road.agendaItems();
    ASSERT_GE(items.size(), 2);
    struct Case
    {
        const char *code;
        int status;    // as saved
        int choice;    // "Situação": 2 "Enviadas", 3 "Não enviadas"
        const char *caption;
    };
    // The first case saves an unsent request (status 0, filter index 3) whose button reads
    // "Enviar". The second saves a sent one (status 1, index 2) whose button reads "Re-Enviar" and
    // which asks for confirmation first.
    const Case cases[] = {{"abcd000001", 0, 3, "Enviar"}, {"abcd000002", 1, 2, "Re-Enviar"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // Each case saves a request with two agenda items for store 000101, then forces its
        // status.
        road.saveRequest(store, QString::fromLatin1(c.code), {{items.at(0), 2}, {items.at(1), 3}});
        road.sql(QStringLiteral("UPDATE solicit SET STATUS = ? WHERE CODIGO = ?"), {c.status, QString::fromLatin1(c.code)});
        DialogScript dialogs;
        dialogs.expectWindow(QStringLiteral("TConsultaDadosOnLine"), runIt());
        TConsultaSol2 window(road.main);
        window.show();
        QApplication::setActiveWindow(&window);
        auto *status = child<QComboBox>(window, "cmbStatus");
        status->setFocus();
        QTest::keyClick(status, Qt::Key_Home);
        for (int i = 0; i < c.choice; ++i)
            QTest::keyClick(status, Qt::Key_Down);
        auto *grid = child<QTableWidget>(window, "oBrwSolicitacao");
        // The chosen filter must leave exactly this case's request in the grid.
        ASSERT_EQ(grid->rowCount(), 1);
        auto *send = child<QPushButton>(window, "btnEnviar");
        EXPECT_EQ(send->text(), QString::fromLatin1(c.caption));
        ASSERT_TRUE(send->isEnabled());
        if (c.status == 1)
            dialogs.expect(DialogKind::NoYes, QStringLiteral("Deseja enviar novamente a solicitação de compra selecionada?"), 1);
        dialogs.expect(DialogKind::Info, QStringLiteral("Solicitação enviada com êxito!"));
        QTest::mouseClick(send, Qt::LeftButton);
        // Sent and implanted: the central gave it its code.
        EXPECT_EQ(road.value(QStringLiteral("SELECT STATUS FROM solicit WHERE CODIGO = ?"), {QString::fromLatin1(c.code)}).toInt(), 2);
        EXPECT_EQ(road.value(QStringLiteral("SELECT CCDTIV FROM solicit WHERE CODIGO = ?"), {QString::fromLatin1(c.code)})
                      .toString()
                      .size(),
                  6);
        // After a successful send, the filter shows "Não enviadas" in both cases, even when
        // "Enviadas" was chosen, and the grid is empty.
        EXPECT_EQ(status->currentText(), QStringLiteral("Não enviadas"));
        EXPECT_EQ(grid->rowCount(), 0);
    }
}

// The central's server gone between the list and the send: the send's own message, and no other.
TEST_F(OnlineRequests, AFailedSendShowsOneMessage)
{
    const QList<AgendaItem> items = road.agendaItems();
    ASSERT_GE(items.size(), 1);
    road.saveRequest(store, QStringLiteral("abcd000001"), {{items.at(0), 2}});
    DialogScript dialogs;
    dialogs.expectWindow(QStringLiteral("TConsultaDadosOnLine"), runIt());
    TConsultaSol2 window(road.main);
    window.show();
    QApplication::setActiveWindow(&window);
    auto *status = child<QComboBox>(window, "cmbStatus");
    status->setFocus();
    QTest::keyClick(status, Qt::Key_Home);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(status, Qt::Key_Down);
    ASSERT_EQ(child<QTableWidget>(window, "oBrwSolicitacao")->rowCount(), 1);
    // Listening on port 0 takes a free port, and closing it leaves nothing listening there.
    // Porta50 is then pointed at it, so the send cannot connect.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString port = QString::number(closed.serverPort());
    closed.close();
    road.setSetting(QStringLiteral("Porta50"), port);
    // Counting from here leaves out the dialogs shown while the list opened, so only the send's
    // messages are counted; exactly one is allowed.
    const qsizetype before = dialogs.shown().size();
    dialogs.expect(DialogKind::Stop, QStringLiteral("Não foi possível enviar a solicitação agora"));
    auto *send = child<QPushButton>(window, "btnEnviar");
    ASSERT_TRUE(send->isEnabled());
    send->setFocus();
    QTest::keyClick(send, Qt::Key_Space);
    EXPECT_EQ(dialogs.shown().size() - before, 1) << dialogs.shown().join(u'|').toStdString();
    // The failed send leaves the request unsent.
    EXPECT_EQ(road.value(QStringLiteral("SELECT STATUS FROM solicit WHERE CODIGO = 'abcd000001'")).toInt(), 0);
}

TEST_F(OnlineRequests, ARefusedLoginClosesTheListWithoutShowingIt)
{
    // With a login key the central rejects, the list shows the stop message and ends up not
    // visible, and it never asks for requests (no 056).
    road.setSetting(QStringLiteral("ChaveLogin"), QStringLiteral("OUTRA-CHAVE"));
    DialogScript dialogs;
    dialogs.expectWindow(QStringLiteral("TConsultaDadosOnLine"), runIt());
    dialogs.expect(DialogKind::Stop, QStringLiteral("Não foi possível acessar Lojas"));
    TConsultaSol2 window(road.main);
    window.show();
    settle();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(commands("056").isEmpty());
}

} // namespace
} // namespace tivra::test
