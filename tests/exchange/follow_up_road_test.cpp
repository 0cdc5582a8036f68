#include "base/class_registry.h"
#include "base/pastas.h"
#include "comm/statement_import.h"
#include "dialog_script.h"
#include "dialogs/dialog_owner.h"
#include "domain/agenda_codes.h"
#include "exchange/notices.h"
#include "exchange/send_window.h"
#include "requests/row_grid.h"
#include "requests/t_consulta_sol1.h"
#include "road_fixture.h"
#include "road_steps.h"
#include "server_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace tivra {
namespace {

// Read through the grid's model: the requests grid makes its cells only when asked.
QStringList column(QTableView *grid, int c)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, c).data().toString();
    return out;
}

// A road (FTP, or the central's server) holding one request not sent yet; null (and a failure)
// when it could not be made.
std::unique_ptr<test::RoadInstall> roadWithUnsentRequest(bool server)
{
    std::unique_ptr<test::RoadInstall> road;
    if (server)
        road = std::make_unique<test::ServerInstall>();
    else
        road = std::make_unique<test::RoadInstall>();
    if (!road->ready()) {
        ADD_FAILURE() << "the road installation did not start";
        return nullptr;
    }
    road->app->oMainForm = &road->main;
    const QList<test::AgendaItem> items = road->agendaItems();
    if (items.isEmpty()) {
        ADD_FAILURE() << "the agenda has no items";
        return nullptr;
    }
    road->saveRequest(QStringLiteral("000101"), QStringLiteral("abcd000001"), {{items.at(0), 2}});
    return road;
}

// Where the road finds the central: its server's port, or its FTP's.
void setCentralPort(test::RoadInstall &road, bool server, const QString &port)
{
    if (server)
        static_cast<test::ServerInstall &>(road).setSetting(QStringLiteral("Porta50"), port);
    else
        road.app->oIni->setValue(QStringLiteral("Internet"), QStringLiteral("FtpPort"), port);
}

// A loopback port nobody listens on; empty (and a failure) when none could be had.
QString closedPort()
{
    QTcpServer closed;
    if (!closed.listen(QHostAddress::LocalHost, 0)) {
        ADD_FAILURE() << closed.errorString().toStdString();
        return {};
    }
    return QString::number(closed.serverPort());
}

// The follow-up over what the simulated central answered: requests sent by FTP, its statements
// downloaded and imported, then read in the window as a user walks it with the keyboard.
TEST(FollowUpRoad, ShowsTheStatusesAndEventsTheCentralSent)
{
    test::RoadInstall road({QStringLiteral("--answer"), QStringLiteral("invoiced")});
    ASSERT_TRUE(road.ready());
    const QList<test::AgendaItem> items = road.agendaItems();
    ASSERT_GE(items.size(), 3);
    road.saveRequest(QStringLiteral("000101"), QStringLiteral("abcd000001"), {{items.at(0), 2}, {items.at(1), 5}});
    {
        test::DialogScript dialogs;
        dialogs.expect(DialogKind::Info, QStringLiteral("Solicitação enviada com êxito!"));
        ASSERT_TRUE(sendUnsentRequests(road.main));
    }
    const QList<FtpEntry> statements = road.downloadStatements();
    TStatementImport import(road.main.ds.connection(), PASTAIMPORTACAO());
    import.notice = showNotice;
    ASSERT_TRUE(import.IniciaImportacaoExtratos(statements)) << import.error.toStdString();
    const QString central = road.value(QStringLiteral("SELECT CCDTIV FROM solicit WHERE CODIGO = 'abcd000001'")).toString().trimmed();
    ASSERT_FALSE(central.isEmpty());

    // The product list the central publishes names every agenda product; the road's brings only
    // those of its history.
    for (const test::AgendaItem &item : items.mid(0, 2))
        road.sql(QStringLiteral("INSERT INTO produto (CCDPROD, CODUNID, DESCR) SELECT ?1, ?2, 'PRODUTO ' || ?1 "
                                "WHERE NOT EXISTS (SELECT 1 FROM produto WHERE CCDPROD = ?1 AND CODUNID = ?2)"),
                 {item.product, item.unit});

    QStringList opened;
    ClassRegistry::instance().addWindow(QStringLiteral("TVisualizaNFS"), [&opened](QWidget *parent) -> QWidget * {
        opened << parent->property("tbNfsaida").toString();
        return nullptr;
    });
    test::DialogScript dialogs;
    TConsultaSol1 w(road.main.ds.connection());
    w.show();
    QApplication::setActiveWindow(&w);
    auto *requests = w.findChild<RowView *>(QStringLiteral("oBrwSolicit"));
    auto *itemGrid = w.findChild<RowGrid *>(QStringLiteral("oBrwItens"));
    auto *events = w.findChild<RowGrid *>(QStringLiteral("oBrwEventos"));

    // The store's requests, the history the central keeps among them; down to the one sent.
    requests->setFocus();
    const auto code = [requests](int row) { return requests->model()->index(row, 0).data().toString(); };
    for (int i = 0; i < requests->rowCount() && code(requests->current()) != central; ++i)
        QTest::keyClick(requests, Qt::Key_Down);
    const int row = requests->current();
    ASSERT_EQ(code(row), central);
    // Imported at the central: when, as the statement says.
    EXPECT_FALSE(requests->model()->index(row, 7).data().toString().trimmed().isEmpty());
    EXPECT_FALSE(requests->model()->index(row, 8).data().toString().trimmed().isEmpty());
    // Implanted: status 2, black.
    EXPECT_EQ(requests->model()->index(row, 11).data().toString(), QStringLiteral("Implantada"));
    EXPECT_EQ(requests->model()->index(row, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::black));
    // The first item invoiced (8), the second cancelled (5).
    EXPECT_EQ(column(itemGrid, 6), (QStringList{"8 - Nota Fiscal Emitida", "5 - Cancelado"}));
    EXPECT_EQ(column(events, 0), (QStringList{TIPODESCRICAO(QStringLiteral("AV")), TIPODESCRICAO(QStringLiteral("VE"))}));
    auto *invoice = w.findChild<QPushButton *>(QStringLiteral("btnNota"));
    EXPECT_TRUE(invoice->isEnabled());
    invoice->setFocus();
    QTest::keyClick(invoice, Qt::Key_Space);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(road.value(QStringLiteral("SELECT count(*) FROM nfsaida WHERE CODIGO = ? AND CCDFIC = '000101'"), {opened.first()}).toInt(), 1);

    itemGrid->setFocus();
    QTest::keyClick(itemGrid, Qt::Key_Down);
    EXPECT_EQ(column(events, 0), (QStringList{TIPODESCRICAO(QStringLiteral("AV")), TIPODESCRICAO(QStringLiteral("CV"))}));
    EXPECT_FALSE(invoice->isEnabled());
}

// A failed send from the follow-up shows the send's own message and no other, on both routes:
// FTP (central 003) and the central's server (central 001).
TEST(FollowUpRoad, AFailedSendShowsOneMessageOnBothRoutes)
{
    for (const bool server : {false, true}) {
        SCOPED_TRACE(server ? "central's server" : "FTP");
        const std::unique_ptr<test::RoadInstall> road = roadWithUnsentRequest(server);
        ASSERT_NE(road, nullptr);
        const QString port = closedPort();
        ASSERT_FALSE(port.isEmpty());
        setCentralPort(*road, server, port);
        test::DialogScript dialogs;
        dialogs.expect(DialogKind::Stop, QStringLiteral("Não foi possível enviar a solicitação agora"));
        test::sendFromFollowUp(*road);
        EXPECT_EQ(dialogs.shown().size(), 1) << dialogs.shown().join(u'|').toStdString();
        road->app->oMainForm = nullptr;
        EXPECT_EQ(road->value(QStringLiteral("SELECT STATUS FROM solicit WHERE CODIGO = 'abcd000001'")).toInt(), 0);
    }
}

// A request whose send failed stays "Pendente" and is sent again from the follow-up as it opens
// (the default "Todas"), on both routes; the failure says where to do it, and the outcome opens
// over the follow-up.
TEST(FollowUpRoad, AFailedRequestIsSentAgainFromTheDefaultList)
{
    for (const bool server : {false, true}) {
        SCOPED_TRACE(server ? "central's server" : "FTP");
        const std::unique_ptr<test::RoadInstall> road = roadWithUnsentRequest(server);
        ASSERT_NE(road, nullptr);
        const QString closed = closedPort();
        ASSERT_FALSE(closed.isEmpty());
        setCentralPort(*road, server, closed);
        {
            TConsultaSol1 w(road->main.ds.connection());
            w.show();
            QApplication::setActiveWindow(&w);
            EXPECT_EQ(w.findChild<QComboBox *>(QStringLiteral("oStatus"))->currentText(), QStringLiteral("Todas"));
            auto *requests = w.findChild<RowView *>(QStringLiteral("oBrwSolicit"));
            ASSERT_EQ(requests->rowCount(), 1);
            EXPECT_EQ(requests->model()->index(0, 11).data().toString(), QStringLiteral("Pendente"));
            auto *send = w.findChild<QPushButton *>(QStringLiteral("btnEnviar"));
            EXPECT_EQ(send->text(), QStringLiteral("Enviar"));
            ASSERT_TRUE(send->isEnabled());
            QList<QWidget *> owners;
            test::DialogScript dialogs;
            dialogs.onShow = [&owners](const DialogRequest &) { owners << dialogOwner(); };
            dialogs.expect(DialogKind::Stop, QStringLiteral("Não foi possível enviar a solicitação agora"));
            send->setFocus();
            QTest::keyClick(send, Qt::Key_Space);
            ASSERT_EQ(dialogs.shown().size(), 1);
            EXPECT_TRUE(dialogs.shown().first().contains(
                QStringLiteral("Para enviá-la depois, clique em \"Consulta Solicitações\" na tela principal, escolha a "
                               "solicitação e clique em \"Enviar\".")))
                << dialogs.shown().first().toStdString();
            // Still "Pendente" under "Todas", and still to be sent from there.
            EXPECT_EQ(road->value(QStringLiteral("SELECT STATUS FROM solicit WHERE CODIGO = 'abcd000001'")).toInt(), 0);
            ASSERT_EQ(requests->rowCount(), 1);
            EXPECT_EQ(requests->model()->index(0, 11).data().toString(), QStringLiteral("Pendente"));
            ASSERT_TRUE(send->isEnabled());

            // The central can be reached again: the same key sends it.
            setCentralPort(*road, server, QString::number(server ? road->peer.serverPort : road->peer.port));
            dialogs.expect(DialogKind::Info, QStringLiteral("Solicitação enviada com êxito!"));
            QTest::keyClick(send, Qt::Key_Space);
            EXPECT_EQ(dialogs.pending(), 0);
            EXPECT_EQ(owners, (QList<QWidget *>{&w, &w}));
            EXPECT_NE(requests->model()->index(0, 11).data().toString(), QStringLiteral("Pendente"));
        }
        road->app->oMainForm = nullptr;
        EXPECT_NE(road->value(QStringLiteral("SELECT STATUS FROM solicit WHERE CODIGO = 'abcd000001'")).toInt(), 0);
        // It reached the simulated central.
        QStringList held;
        for (const QJsonValue &order : road->answers().value(QStringLiteral("orders")).toArray())
            for (const QJsonValue &request : order.toObject().value(QStringLiteral("requests")).toArray())
                held << request.toObject().value(QStringLiteral("code")).toString();
        const QJsonArray arrivals = road->answers().value(QStringLiteral("arrivals")).toArray();
        EXPECT_TRUE(held.contains(QStringLiteral("abcd000001")) || !arrivals.isEmpty())
            << QJsonDocument(road->answers()).toJson().toStdString();
    }
}

} // namespace
} // namespace tivra
