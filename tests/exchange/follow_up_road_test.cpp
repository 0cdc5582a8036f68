#include "base/class_registry.h"
#include "base/pastas.h"
#include "comm/statement_import.h"
#include "dialog_script.h"
#include "domain/agenda_codes.h"
#include "exchange/notices.h"
#include "exchange/send_window.h"
#include "requests/row_grid.h"
#include "requests/t_consulta_sol1.h"
#include "road_fixture.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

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
    // Implanted: status 2, black.
    EXPECT_EQ(requests->model()->index(row, 11).data().toString(), QStringLiteral("2"));
    EXPECT_EQ(requests->model()->index(row, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::black));
    // The first item invoiced (8), the second cancelled (5).
    EXPECT_EQ(column(itemGrid, 6), (QStringList{"8", "5"}));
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

} // namespace
} // namespace tivra
