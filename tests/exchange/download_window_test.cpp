/*
 * Tests TComunicacao, the window that fetches product lists, agendas (pautas) and notices
 * (editais) from the simulated FTP central and imports them into a test database. The run helper
 * builds one window per option and routes the main form's OnStatus to that window while
 * AcionaOpcao runs, so status lines land in the window under test. The tests check the sequence
 * numbers kept on the main form and under the ini section "Atualiza", an emptied import folder and
 * the page reached (2 on success, 3 for the error page). They also cover messages for damaged
 * files, broken downloads, an unset or unreachable central, a modal run and an emailed package.
 */
#include "exchange/download_window.h"

#include "base/application.h"
#include "base/ini_file.h"
#include "base/main_form.h"
#include "base/pastas.h"
#include "base/server_directory.h"
#include "base/wait_until.h"
#include "dialog_script.h"
#include "exchange_main_form.h"
#include "ftp_central_peer.h"
#include "import_fixture.h"
#include "temp_install.h"

#include <QTcpServer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tivra {
namespace {

using test::CentralPeer;

// The main window as the download window sees it: no window of its own to parent dialogs.
struct MainStub : test::ExchangeMainForm
{
    MainStub() { shownWindow = nullptr; }
};

class DownloadWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.ready());
        // attach wires the main form to the peer and the temporary installation and fills app.
        ASSERT_TRUE(main.attach(peer, install, app));
    }

    // One run of the window for an option, as the main window opens it.
    std::unique_ptr<TComunicacao> run(int option)
    {
        // Each call makes a fresh window, so flags such as ImportouPauta reflect only that run.
        auto window = std::make_unique<TComunicacao>(&main);
        window->Opcao = option;
        window->Database = &db.db;
        // The lambda holds a raw pointer to the window. OnStatus is cleared right after the run so
        // the main form never calls into a window that was already destroyed.
        main.OnStatus = [w = window.get()](const QString &text, bool newLine) { w->Status(text, newLine); };
        window->AcionaOpcao();
        main.OnStatus = nullptr;
        return window;
    }

    // Reads a key from the ini section "Atualiza", empty when absent; the window records the last
    // list and agenda imported there.
    QString setting(const QString &key) { return Application().oIni->value(QStringLiteral("Atualiza"), key, QString()); }
    // Only files are listed; a successful run must leave none behind.
    QStringList importFolder() { return QDir(PASTAIMPORTACAO()).entryList(QDir::Files); }

    CentralPeer peer;
    test::TempInstall install;
    std::unique_ptr<TApplication> app;
    MainStub main;
    test::ImportDatabase db;
    // The script lives as long as the fixture, so expectations added between runs in one test are
    // checked against all of them.
    test::DialogScript dialogs;
};

TEST_F(DownloadWindow, TheFirstRunFetchesAndImportsTheNewestListAgendaAndNotice)
{
    // Starting from sequence "00000000", option 1 takes the full list L00000002 and agenda
    // C00000002 and loads the notice once.
    auto window = run(1);
    EXPECT_FALSE(window->Erro);
    EXPECT_TRUE(window->ImportouPauta);
    EXPECT_TRUE(window->PodeFechar);
    EXPECT_EQ(window->page(), 2);
    EXPECT_EQ(db.count(QStringLiteral("Produto")), 20);
    EXPECT_EQ(db.count(QStringLiteral("ItemLST"), QStringLiteral("CCDLIS='0000000002'")), 5);
    EXPECT_EQ(main.uProduto, QStringLiteral("00000002"));
    EXPECT_EQ(main.uPauta, QStringLiteral("00000002"));
    EXPECT_EQ(setting(QStringLiteral("LISTA")), QStringLiteral("00000002"));
    EXPECT_EQ(setting(QStringLiteral("Pauta")), QStringLiteral("00000002"));
    EXPECT_EQ(main.noticeLoads, 1);
    EXPECT_TRUE(QFile::exists(PATHRTF() + QStringLiteral("E0000000002.RTF")));
    EXPECT_TRUE(importFolder().isEmpty()) << importFolder().join(u' ').toStdString();
    const QStringList lines = window->statusLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("Pauta mais recente encontrada. <Concluído>.")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Atualização do Edital  <Concluído>")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Baixando Lista Completa de Produtos     <Concluído>")));

    // Asked to fetch the same agenda again: yes imports it again, and the notice is kept
    // because the local copy is not older than the listed one.
    dialogs.expect(DialogKind::NoYes, QStringLiteral("Você quer forçar o programa a baixá-la novamente?"), 1);
    // Option 2 with the agenda already at "00000002" asks whether to fetch it again; the scripted
    // answer 1 means yes.
    window = run(2);
    EXPECT_TRUE(window->ImportouPauta);
    EXPECT_TRUE(window->statusLines().contains(QStringLiteral("O Edital já está atualizado")));
    // The total stays at 5, so importing the same agenda again leaves its five items in place
    // rather than adding a second set.
    EXPECT_EQ(db.count(QStringLiteral("ItemLST")), 5);

    // No: nothing is imported and the window closes by itself.
    dialogs.expect(DialogKind::NoYes, QStringLiteral("Você quer forçar o programa a baixá-la novamente?"), 0);
    // The answer 0 means no, so PautaRecente is set while nothing is imported.
    window = run(1);
    EXPECT_TRUE(window->PautaRecente);
    EXPECT_FALSE(window->ImportouPauta);
    EXPECT_TRUE(window->statusLines().contains(QStringLiteral("A pauta atual é a mais recente.")));
}

TEST_F(DownloadWindow, NewerPartialListsAreAllImportedOldestFirst)
{
    // With both sequences at "00000002" and the agenda prompt answered no, only the partial lists
    // A00000003 and A00000004 are newer; importing them in order ends the list sequence at
    // "00000004".
    main.uProduto = QStringLiteral("00000002");
    main.uPauta = QStringLiteral("00000002");
    dialogs.expect(DialogKind::NoYes, QStringLiteral("baixá-la novamente"), 0);
    auto window = run(2);
    EXPECT_FALSE(window->Erro);
    EXPECT_TRUE(window->PautaRecente);
    // Both partial lists: revisions of codes ending in 1 and 2, each with one new product.
    EXPECT_EQ(db.count(QStringLiteral("Produto")), 6);
    EXPECT_EQ(main.uProduto, QStringLiteral("00000004"));
    EXPECT_EQ(setting(QStringLiteral("LISTA")), QStringLiteral("00000004"));
    EXPECT_TRUE(importFolder().isEmpty());
}

TEST_F(DownloadWindow, ANewAgendaBringsTheFullListInsteadOfThePartialOnes)
{
    // The agenda sequence trails the newest one, so this run takes the full list of the new agenda
    // and the list sequence stays at "00000002".
    main.uProduto = QStringLiteral("00000002");
    main.uPauta = QStringLiteral("00000001");
    auto window = run(2);
    EXPECT_TRUE(window->ImportouPauta);
    EXPECT_EQ(db.count(QStringLiteral("Produto")), 20);
    EXPECT_EQ(main.uProduto, QStringLiteral("00000002"));
    // The partial lists fetched before the agenda was found are not left behind.
    EXPECT_TRUE(importFolder().isEmpty()) << importFolder().join(u' ').toStdString();
}

TEST_F(DownloadWindow, AFailedImportKeepsTheSequenceAndReportsTheFile)
{
    // The central publishes a damaged full list.
    QFile zip(peer.exchange() + QStringLiteral("PRODUTOS/L00000002.ZIP"));
    ASSERT_TRUE(zip.open(QIODevice::WriteOnly));
    // The bytes start like a zip but cannot be extracted, so the import fails. Both sequences stay
    // at their starting "00000000" and no product is written.
    zip.write("PK\x03\x04 not really a zip");
    zip.close();
    dialogs.expect(DialogKind::Alert, QStringLiteral("Não foi possível descompactar o arquivo de Produtos"));
    auto window = run(1);
    EXPECT_FALSE(window->ImportouPauta);
    EXPECT_EQ(db.count(QStringLiteral("Produto")), 0);
    EXPECT_EQ(main.uProduto, QStringLiteral("00000000"));
    EXPECT_EQ(main.uPauta, QStringLiteral("00000000"));
}

TEST_F(DownloadWindow, ABrokenDownloadImportsNothingAndShowsTheErrorPage)
{
    main.uProduto = QStringLiteral("00000002");
    main.uPauta = QStringLiteral("00000001");
    // With the peer dropping data transfers, both the partial list and the agenda fail to
    // download. One alert each is expected, the error page is shown, and sequences and the notice
    // count stay unchanged.
    peer.setFaults({QStringLiteral("drop-data")});
    dialogs.expect(DialogKind::Alert, QStringLiteral("Erro ao baixar o Arquivo  PRODUTOS/A00000003.ZIP"));
    dialogs.expect(DialogKind::Alert, QStringLiteral("Erro ao baixar o Arquivo  PAUTAS/C00000002.ZIP"));
    auto window = run(2);
    EXPECT_TRUE(window->Erro);
    EXPECT_EQ(window->page(), 3);
    EXPECT_TRUE(window->statusLines().contains(QStringLiteral("Pauta mais recente encontrada. <Erro ao baixar>")));
    EXPECT_EQ(db.count(QStringLiteral("Produto")), 0);
    EXPECT_EQ(main.uProduto, QStringLiteral("00000002"));
    EXPECT_EQ(main.uPauta, QStringLiteral("00000001"));
    EXPECT_EQ(main.noticeLoads, 0);
}

TEST_F(DownloadWindow, WithoutACentralNothingConnectsAndTheErrorPageSaysTheCentralIsMissing)
{
    // Setting the central to "XXX" leads to the error page with a message about configuration; no
    // dialog is scripted here.
    main.setCentral(QStringLiteral("XXX"));
    auto window = run(1); // told once, on the error page
    EXPECT_TRUE(window->Erro);
    EXPECT_TRUE(window->PodeFechar);
    EXPECT_EQ(window->page(), 3);
    // The real cause and what to do, not a connection fault.
    EXPECT_TRUE(window->errorText().startsWith(QStringLiteral("A central desta instalação não foi configurada.")));
    EXPECT_TRUE(window->errorText().contains(QStringLiteral("Configurar instalação")));
    EXPECT_FALSE(window->errorText().contains(QStringLiteral("Internet")));
}

// The central out of reach while the Internet works: no dialog, and the error page names the
// server that refused, not a missing Internet connection.
TEST_F(DownloadWindow, ACentralOutOfReachIsNamedOnTheErrorPageOnly)
{
    QTcpServer closed;
    // Listening on port 0 yields a free loopback port; closing it right away leaves a port whose
    // connections are refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    app->oIni->setValue(QStringLiteral("Internet"), QStringLiteral("FtpPort"), QString::number(port));
    auto window = run(1);
    EXPECT_TRUE(window->Erro);
    EXPECT_EQ(window->page(), 3);
    EXPECT_TRUE(window->errorText().contains(QStringLiteral("não aceitou a conexão"))) << window->errorText().toStdString();
    EXPECT_FALSE(window->errorText().contains(QStringLiteral("parece não estar conectado")));
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(DownloadWindow, OpenedModallyItStartsByItselfAndClosesOnlyOnceTheRunEnded)
{
    main.setCentral(QStringLiteral("XXX"));
    bool refusedWhileRunning = false;
    QStringList shown;
    // runDownloadWindow opens the window modally and this handler stands in for the user. It first
    // tries to close the window while it runs, then waits for PodeFechar, presses btnAvanca and
    // returns the dialog's result.
    dialogs.expectWindow(QStringLiteral("TComunicacao"), [&](QDialog &dialog) {
        auto &window = static_cast<TComunicacao &>(dialog);
        window.show();
        refusedWhileRunning = !window.close() && window.isVisible();
        WaitUntil(10000).run([&] { return window.PodeFechar; });
        shown = window.statusLines();
        EXPECT_EQ(window.page(), 3);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Atualizando Pauta e Tabela de Produtos"));
        window.findChild<QPushButton *>(QStringLiteral("btnAvanca"))->click();
        return window.result();
    });
    // The run ends on the error page, so the function returns false, and the main form's OnStatus
    // must be empty afterwards.
    EXPECT_FALSE(runDownloadWindow(main, 1)); // the missing central told on the error page only
    EXPECT_TRUE(refusedWhileRunning);
    EXPECT_FALSE(main.OnStatus);
}

TEST_F(DownloadWindow, AnEmailedPackageIsImportedWithoutConnecting)
{
    main.setCentral(QStringLiteral("XXX")); // would refuse any connection
    ensureFolder(PASTAIMPORTACAO());
    QFile::copy(test::centralLayout() + QStringLiteral("PRODUTOS/L00000002.ZIP"),
                PASTAIMPORTACAO() + QStringLiteral("L00000002.ZIP"));
    QFile::copy(test::centralLayout() + QStringLiteral("PAUTAS/C00000002.ZIP"),
                PASTAIMPORTACAO() + QStringLiteral("C00000002.ZIP"));
    auto window = std::make_unique<TComunicacao>(&main);
    // Option 5 imports the named files already copied into the import folder, so with the central
    // set to "XXX" the package is imported without any connection.
    window->Opcao = 5;
    window->Database = &db.db;
    window->FProduto = {QStringLiteral("L00000002.ZIP")};
    window->FPauta = QStringLiteral("C00000002.ZIP");
    window->AcionaOpcao();
    EXPECT_TRUE(window->ImportouPauta);
    EXPECT_EQ(db.count(QStringLiteral("Produto")), 50);
    EXPECT_EQ(window->findChild<QWidget *>(QStringLiteral("btnSolicitacao"))->property("text").toString(),
              QStringLiteral("Clique aqui para continuar e acessar o TIVRA"));
}

} // namespace
} // namespace tivra
