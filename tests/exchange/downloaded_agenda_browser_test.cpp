/*
 * Runs the download window once with option 1 against the simulated central, then opens
 * TConsultaLista over the resulting database file through a TBQSADSDataSource. The test checks
 * that the newest agenda is preselected and that each of its five items shows a product
 * description. It also checks that the notice button opens TVisualizaEdital with that agenda's
 * notice text.
 */
#include "exchange/download_window.h"

#include "base/application.h"
#include "data/data_source.h"
#include "requests/t_consulta_lista.h"
#include "ui/grid/t_db_browse.h"
#include "dialog_script.h"
#include "exchange_main_form.h"
#include "ftp_central_peer.h"
#include "import_fixture.h"
#include "requests/t_consulta_lista.h"
#include "temp_install.h"
#include "ui/grid/t_db_browse.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace tivra {
namespace {

struct MainStub : test::ExchangeMainForm
{
    MainStub() { shownWindow = nullptr; }
};

// The agenda browser over what the download window fetched from the simulated central: the
// agenda, its items and its notice.
TEST(DownloadedAgenda, browsesItsItemsAndShowsItsNotice)
{
    test::CentralPeer peer;
    ASSERT_TRUE(peer.ready());
    test::TempInstall install;
    std::unique_ptr<TApplication> app;
    MainStub main;
    ASSERT_TRUE(main.attach(peer, install, app));
    test::ImportDatabase db;
    test::DialogScript dialogs;
    {
        // The block scope destroys the window before the import database is closed below.
        TComunicacao window(&main);
        window.Opcao = 1;
        window.Database = &db.db;
        window.AcionaOpcao();
        ASSERT_TRUE(window.ImportouPauta);
    }
    const QString file = db.db.path();
    db.db.close(); // one connection per file: the browser's data source takes it over
    TBQSADSDataSource ds;
    ASSERT_TRUE(ds.Connect(file));

    TConsultaLista w(ds);
    w.show();
    // Pending events are processed so the window has loaded its first agenda and items before they
    // are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(w.selectedAgenda(), QStringLiteral("0000000002"));
    auto *grid = w.findChild<TDBBrowse *>(QStringLiteral("oBrwItens"));
    EXPECT_EQ(grid->model()->rowCount(), 5);
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        EXPECT_FALSE(grid->browseModel()->cellText(r, 1).trimmed().isEmpty()) << r; // product descriptions

    QString shown;
    // The handler reads the notice text from oRich and returns 1 as the dialog's result.
    dialogs.expectWindow(QStringLiteral("TVisualizaEdital"), [&](QDialog &d) {
        shown = d.findChild<QTextEdit *>(QStringLiteral("oRich"))->toPlainText();
        return 1;
    });
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("btnEdital")), Qt::LeftButton);
    EXPECT_TRUE(shown.contains(QStringLiteral("EDITAL DA PAUTA 0000000002"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Período de pedidos até"))) << shown.toStdString();
}

} // namespace
} // namespace tivra
