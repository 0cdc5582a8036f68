#include "base/class_registry.h"
#include "base/dialogs_script.h"
#include "base/services.h"
#include "base/server_directory.h"
#include "base/server_directory_file.h"
#include "base/wait_until.h"
#include "child_test.h"
#include "comm/central/brands.h"
#include "comm/central/proposals.h"
#include "exchange/download_window.h"
#include "exchange/online_refresh_window.h"
#include "fit_faults.h"
#include "requests/t_visualiza_sol.h"
#include "server_fixture.h"
#include "settle.h"
#include "shell/installation/t_config_internet.h"
#include "shell/program_registrations.h"
#include "trading/t_fm_imprime_proposta.h"
#include "trading/t_fm_lista_itens_solicitados.h"
#include "trading/t_fm_seleciona_proposta.h"
#include "ui/controls/t_db_date_edit.h"
#include "typed_keys.h"

#include <QApplication>
#include <QCheckBox>
#include <QSpinBox>
#include <QLabel>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace tivra;

namespace {

// Rows of the first table view named `name` in the window, or -1 without one.
int rowsOf(QWidget &window, const char *name)
{
    auto *grid = window.findChild<QTableView *>(QString::fromLatin1(name));
    return grid && grid->model() ? grid->model()->rowCount() : -1;
}

// Tells each new text of a status line as it is painted, while the window works on.
class StepMeasure : public QObject
{
public:
    StepMeasure(QLabel &label, std::function<void(const QString &)> step) : label_(label), step_(std::move(step))
    {
        label.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &label_ && event->type() == QEvent::Paint && label_.text() != last_ && !inside_) {
            last_ = label_.text();
            inside_ = true;
            step_(last_);
            inside_ = false;
        }
        return false;
    }

private:
    QLabel &label_;
    std::function<void(const QString &)> step_;
    QString last_;
    bool inside_ = false;
};

// Measures a window the program shows by itself (not through the dialog service) at each new
// text one of its labels paints while it works.
class WindowSteps : public QObject
{
public:
    WindowSteps(const QString &name, std::function<void(QWidget &, const QString &)> step)
        : name_(name), step_(std::move(step))
    {
        qApp->installEventFilter(this);
    }
    ~WindowSteps() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *label = qobject_cast<QLabel *>(watched);
        if (label && event->type() == QEvent::Paint && label->window()->objectName() == name_
            && !label->text().trimmed().isEmpty() && !seen_.contains(label->text())) {
            seen_ << label->text();
            step_(*label->window(), label->text());
        }
        return false;
    }

private:
    QString name_;
    std::function<void(QWidget &, const QString &)> step_;
    QStringList seen_;
};

} // namespace

// Opens, beside the simulated central with its protocol and stock servers, the windows that show
// what a peer sends (the stock with the store's reservations and a product's due dates, the
// statistics, the online request list, the reserved products, the campaigns, the request entry, the
// proposals with their items and orders, a request, the bills and the connection test passed and
// failed) on a 1366×768 screen, once their rows came, and prints what does not fit and, on its
// output, the windows it measured; the exit code is the number of faults.
TEST(WindowFitChild, OpensTheWindowsThatNeedAPeer)
{
    TIVRA_CHILD_ONLY();
    test::FitRecord fit;
    registerProgramFunctions();
    test::ServerInstall road({QStringLiteral("--stock-port"), QStringLiteral("0")});
    if (!road.ready()) {
        std::fprintf(stderr, "a central simulada não iniciou\n");
        std::exit(100);
    }
    road.setSetting(QStringLiteral("Porta30"), QString::number(road.peer.stockPort));
    road.setSetting(QStringLiteral("ChaveEstoque"), QString::fromLatin1(test::CentralPeer::stockSalt));
    for (int brand = 1; brand <= 20; ++brand)
        road.sql(QStringLiteral("INSERT INTO Marcas (CODIGO, DESCRI) VALUES (?1, ?2)"),
                 {QStringLiteral("%1").arg(brand, 4, 10, QLatin1Char('0')), QStringLiteral("MARCA %1").arg(brand)});
    road.app->oMainForm = &road.main;
    services().mainDataSource = &road.main.ds;
    ScriptedDialogs dialogs([&fit](const QString &message) { fit.faults << QStringLiteral("diálogo: ") + message; });

    const auto measure = [&](QWidget &window, const QString &label, const QStringList &sideways = {}) {
        test::settle();
        fit.measure(window, label, sideways);
    };
    // A window measured while it works, from inside its painting: neither settled nor grabbed.
    const auto measureWorking = [&](QWidget &window, const QString &label) {
        // Its picture is taken once the painting is over, while the window still works.
        if (qEnvironmentVariableIsSet("FIT_SHOTS"))
            QTimer::singleShot(0, &window, [&window, label] {
                test::saveFitShot(window, label);
            });
        fit.examined << label;
        fit.faults << test::fitFaults(window, label);
    };
    // A window of the registry, shown until `filled` says its rows came (or it closed); kept open
    // for what the test does in it next, or null when it showed nothing.
    const auto openFilled = [&](const QString &name, const std::function<bool(QWidget &)> &filled,
                                const QStringList &sideways = {}) -> std::unique_ptr<QWidget> {
        std::unique_ptr<QWidget> window(ClassRegistry::instance().createWindow(name, nullptr));
        if (!window) {
            fit.faults << name + QStringLiteral(": não abriu");
            return nullptr;
        }
        window->show();
        WaitUntil(30000).run([&] { return !window->isVisible() || filled(*window); });
        test::settle();
        if (!window->isVisible() || !filled(*window)) {
            fit.faults << name + QStringLiteral(": não mostrou suas linhas");
            return nullptr;
        }
        measure(*window, name, sideways);
        return window;
    };
    // A modal window opened from another, measured as it shows, then closed.
    const auto measureModal = [&](const QString &name) {
        dialogs.expectWindow(name, [&, name](QDialog &w) {
            w.show();
            measure(w, name);
            return int(QDialog::Accepted);
        });
    };

    dialogs.expectWindow(QStringLiteral("TSenhaConsulta"), [&](QDialog &w) {
        w.show();
        test::typeText(w.findChild<QLineEdit *>(QStringLiteral("Usuario")), QStringLiteral("101"));
        test::typeText(w.findChild<QLineEdit *>(QStringLiteral("Senha")), QStringLiteral("estoque"));
        measure(w, QStringLiteral("TSenhaConsulta"));
        w.findChild<QPushButton *>(QStringLiteral("Entrar"))->click();
        return w.result();
    });
    if (auto stock = openFilled(QStringLiteral("TEstoque"), [](QWidget &w) { return rowsOf(w, "Grade") > 0; })) {
        // The store holds reservations of the stock's first product: its own reservations and its
        // due dates, as the stock window opens them.
        auto *grid = stock->findChild<QTableWidget *>(QStringLiteral("Grade"));
        int first = -1;
        for (int r = 0; r < grid->rowCount(); ++r) {
            const QString code = grid->item(r, 0)->data(Qt::UserRole).toStringList().value(0);
            if (first < 0 || code < grid->item(first, 0)->data(Qt::UserRole).toStringList().value(0))
                first = r;
        }
        grid->setCurrentCell(first, 0);
        measureModal(QStringLiteral("TFmEstoqueConsultaMinhasReservas"));
        stock->findChild<QPushButton *>(QStringLiteral("Reservas"))->click();
        measureModal(QStringLiteral("TfmConsultaFaturas"));
        stock->findChild<QPushButton *>(QStringLiteral("Vencimentos"))->click();
        // The reservation of that product, closed before anything is reserved.
        dialogs.expectWindow(QStringLiteral("TReservaProduto"), [&](QDialog &w) {
            w.show();
            measure(w, QStringLiteral("TReservaProduto"));
            return int(QDialog::Rejected);
        });
        stock->findChild<QPushButton *>(QStringLiteral("Reservar"))->click();
        if (dialogs.pending() > 0)
            fit.faults << QStringLiteral("TEstoque: as reservas, os vencimentos ou a reserva não abriram");
        stock.reset();
        test::settle();
    }
    openFilled(QStringLiteral("TFmEstatisticaVIRIVAverov"), [](QWidget &w) { return rowsOf(w, "oBrw") > 0; });
    // The online refresh's window, measured as it starts its work.
    dialogs.expectWindow(QStringLiteral("TConsultaDadosOnLine"), [&](QDialog &w) {
        QTimer::singleShot(0, &w, [&] { measure(w, QStringLiteral("TConsultaDadosOnLine")); });
        return w.exec();
    });
    if (auto requests = openFilled(QStringLiteral("TConsultaSol2"), [](QWidget &w) { return rowsOf(w, "oBrwSolicitacao") > 0; })) {
        // The first request with the items the central sends for it.
        dialogs.expectWindow(QStringLiteral("TVisualizaSOL2"), [&](QDialog &w) {
            w.show();
            measure(w, QStringLiteral("TVisualizaSOL2"));
            return int(QDialog::Rejected);
        });
        dialogs.expectWindow(QStringLiteral("TConsultaDadosOnLine"), [](QDialog &w) { return w.exec(); });
        requests->findChild<QTableWidget *>(QStringLiteral("oBrwSolicitacao"))->setCurrentCell(0, 0);
        requests->findChild<QPushButton *>(QStringLiteral("btnVisualiza"))->click();
        if (dialogs.pending() > 0)
            fit.faults << QStringLiteral("TConsultaSol2: a solicitação não abriu");
    }
    // The reserved products ("Produtos Disponíveis") and the campaigns with their two pages.
    openFilled(QStringLiteral("TFmConsultaReservas"), [](QWidget &w) { return rowsOf(w, "Grade") > 0; });
    if (auto campaigns = openFilled(QStringLiteral("TFmCampanhas"), [](QWidget &w) { return rowsOf(w, "GradeCompras") > 0; })) {
        campaigns->findChild<QPushButton *>(QStringLiteral("Adicionar"))->click();
        measure(*campaigns, QStringLiteral("TFmCampanhas (inclusão)"));
    }
    // The request entry of the central's agenda as the server sends it, maximised; its rows fill
    // the screen's width.
    dialogs.expectWindow(QStringLiteral("TConsultaDadosOnLine"), [](QDialog &w) { return w.exec(); });
    if (!AtualizaDadosOnLine(road.main, QStringLiteral("ATUALIZAPAUTA")))
        fit.faults << QStringLiteral("TSolicitacao: a pauta não veio do servidor");
    if (auto entry = openFilled(QStringLiteral("TSolicitacao"), [](QWidget &w) { return rowsOf(w, "oBrwItems") > 0; })) {
        // Several stores: the first add brings the agenda's current item in empty, the second
        // asks its quantity per store.
        measureModal(QStringLiteral("TEditQtdeMulti"));
        auto *add = entry->findChild<QPushButton *>(QStringLiteral("btnIncluir"));
        add->click();
        add->click();
        if (dialogs.pending() > 0)
            fit.faults << QStringLiteral("TSolicitacao: as quantidades por loja não abriram");
    }

    // The proposals, one proposal's items and one item's orders.
    {
        const std::unique_ptr<TSocketProposta> session = road.session();
        central::Brands brands(*session);
        central::Proposals list(*session);
        if (!session->UserOK || !brands.run().ok() || !list.run(QStringLiteral("033"), QStringLiteral("1")).ok()) {
            fit.faults << QStringLiteral("TFmSelecionaProposta: a sessão de propostas não abriu");
        } else {
            TFmSelecionaProposta window(road.main, road.main.ds.connection(), *session, list.records, list.aTipoCotacao,
                                        brands.aMarcas);
            window.show();
            measure(window, QStringLiteral("TFmSelecionaProposta (propostas)"));
            // The simulated central's first proposal is being edited at the network, and says so.
            dialogs.expect(DialogKind::Alert, QStringLiteral("estágio de indisponíve"));
            window.findChild<QPushButton *>(QStringLiteral("AbrirProposta"))->click();
            if (rowsOf(window, "GradeItens") > 0)
                measure(window, QStringLiteral("TFmSelecionaProposta (itens)"));
            else
                fit.faults << QStringLiteral("TFmSelecionaProposta: a proposta não mostrou seus itens");
            window.findChild<QPushButton *>(QStringLiteral("AbrirItem"))->click();
            if (rowsOf(window, "GradeFicha") > 0)
                measure(window, QStringLiteral("TFmSelecionaProposta (pedidos)"));
            else
                fit.faults << QStringLiteral("TFmSelecionaProposta: o item não mostrou seus pedidos");
            // Its printout's choices: the proposal or all, for one of the stores.
            TFmImprimeProposta print(road.main.ds.connection(), *session, {}, 0, {}, list.aTipoCotacao, &window);
            print.show();
            measure(print, QStringLiteral("TFmImprimeProposta"));
        }
    }

    // A request of the central's agenda, as the request view shows it.
    {
        const QList<test::AgendaItem> items = road.agendaItems();
        if (items.size() < 3) {
            fit.faults << QStringLiteral("TVisualizaSOL: a pauta não tem itens");
        } else {
            road.saveRequest(QStringLiteral("000101"), QStringLiteral("abcd000001"),
                             {{items.at(0), 2}, {items.at(1), 5}, {items.at(2), 1}});
            TVisualizaSOL window(road.main.ds.connection(), QStringLiteral("abcd000001"));
            window.show();
            measure(window, QStringLiteral("TVisualizaSOL"));
        }
    }

    // A bill of the store's statement with the accounts it groups.
    {
        // The store the bills window shows first.
        const QString store = road.value(QStringLiteral("SELECT codigo FROM lojas ORDER BY sr_recno LIMIT 1")).toString();
        road.sql(QStringLiteral("INSERT INTO agrupnos (codigo, cnosso, vencto, nvalor, ccdfic, status, revisar, csitpg) "
                                "VALUES ('B1', '000000000001234', '2027-01-01', 647.88, ?1, 0, 0, '')"),
                 {store});
        road.sql(QStringLiteral("INSERT INTO tbnosso (ccdagrup, ccdarec) VALUES ('B1', '0000100'), ('B1', '0000101')"));
        road.sql(QStringLiteral("INSERT INTO finarec (ccodig, ddtdoc, nvalor, cdocum, cdescr, ccdfic, csitpg, csitap) "
                                "VALUES ('0000100', '2026-12-01', 323.94, 'NF 30000/1', 'DUPLICATA NF 30000 PARCELA 1 DE 2', "
                                "?1, '', ''), ('0000101', '2026-12-01', 323.94, 'NF 30000/2', "
                                "'DUPLICATA NF 30000 PARCELA 2 DE 2', ?1, '', '')"),
                 {store});
        openFilled(QStringLiteral("TBoletos"), [](QWidget &w) { return rowsOf(w, "oBrwContas") > 0; });
    }

    // The connection test of the central's own server, passed.
    {
        TConfigInternet window(*road.app);
        window.show();
        window.findChild<QCheckBox *>(QStringLiteral("servidorProprio"))->setChecked(true);
        window.findChild<QPushButton *>(QStringLiteral("btnTestar"))->click();
        auto *steps = window.findChild<QListWidget *>(QStringLiteral("etapas"));
        if (steps->count() == 0)
            fit.faults << QStringLiteral("TConfigInternet: o teste não disse nada");
        else
            measure(window, QStringLiteral("TConfigInternet"));
    }
    // The same test against the makers' server, which this network's directory lacks: it fails
    // and says why in its longest line.
    {
        TConfigInternet window(*road.app);
        window.show();
        window.findChild<QPushButton *>(QStringLiteral("btnTestar"))->click();
        auto *steps = window.findChild<QListWidget *>(QStringLiteral("etapas"));
        if (steps->count() == 0 || steps->item(steps->count() - 1)->text() != QStringLiteral("NÃO FOI POSSÍVEL EXECUTAR O TESTE COM ÊXITO"))
            fit.faults << QStringLiteral("TConfigInternet: o teste sem servidor próprio não falhou");
        else
            measure(window, QStringLiteral("TConfigInternet (falha)"));
    }

    // The requests of the period as the central's server lists them: the filter, then the list.
    {
        std::unique_ptr<QWidget> window(ClassRegistry::instance().createWindow(QStringLiteral("TFmListaItensSolicitados"), nullptr));
        auto *listing = qobject_cast<TFmListaItensSolicitados *>(window.get());
        if (!listing) {
            fit.faults << QStringLiteral("TFmListaItensSolicitados: não abriu");
        } else {
            listing->show();
            test::settle();
            measure(*listing, QStringLiteral("TFmListaItensSolicitados (filtro)"));
            const QDate today = QDate::currentDate();
            listing->findChild<TDBDateEdit *>(QStringLiteral("DataInicial"))->setDate(today.addYears(-1));
            listing->findChild<TDBDateEdit *>(QStringLiteral("DataFinal"))->setDate(today.addYears(1));
            listing->findChild<QPushButton *>(QStringLiteral("Continua"))->click();
            if (rowsOf(*listing, "Propostas") > 0)
                measure(*listing, QStringLiteral("TFmListaItensSolicitados (propostas)"));
            else
                fit.faults << QStringLiteral("TFmListaItensSolicitados: o servidor não listou solicitações");
        }
    }

    // One store only: its quantity alone, with the note for the buyer opened.
    {
        // The store without a saved request, with the central's pre-approved quantities of two
        // items of the agenda.
        road.sql(QStringLiteral("DELETE FROM lojas WHERE codigo <> (SELECT codigo FROM lojas WHERE codigo <> '000101' "
                                "ORDER BY sr_recno LIMIT 1)"));
        const QString store = road.value(QStringLiteral("SELECT codigo FROM lojas")).toString();
        const QList<test::AgendaItem> items = road.agendaItems();
        const QString agendaCode = road.value(QStringLiteral("SELECT ccdlis FROM itemlst WHERE codigo = ?1"),
                                              {items.value(0).code}).toString();
        for (int i = 0; i < qMin(2, int(items.size())); ++i)
            road.sql(QStringLiteral("INSERT INTO defcnd (codigo, codlprom, ccdlis, ccdfic, qtde, partic, status) "
                                    "VALUES (?1, ?2, ?3, ?4, ?5, 1, 0)"),
                     {QStringLiteral("P%1").arg(i), items.at(i).code, agendaCode, store, 120 + i});
        if (auto entry = openFilled(QStringLiteral("TSolicitacao"), [](QWidget &w) { return rowsOf(w, "oBrwItems") > 0; })) {
            // The agenda's last item, which no request of the store holds yet.
            auto *agenda = entry->findChild<QTableView *>(QStringLiteral("oBrwItems"));
            agenda->setCurrentIndex(agenda->model()->index(agenda->model()->rowCount() - 1, 0));
            dialogs.expectWindow(QStringLiteral("TEditaQtdeSimples"), [&](QDialog &w) {
                w.show();
                measure(w, QStringLiteral("TEditaQtdeSimples"));
                w.findChild<QPushButton *>(QStringLiteral("btnCotacao"))->click();
                measure(w, QStringLiteral("TEditaQtdeSimples (cotação)"));
                test::typeText(w.findChild<QSpinBox *>(QStringLiteral("edQtde")), QStringLiteral("5"));
                w.findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
                return w.result();
            });
            entry->findChild<QPushButton *>(QStringLiteral("btnIncluir"))->click();
            if (dialogs.pending() > 0)
                fit.faults << QStringLiteral("TSolicitacao: a quantidade da loja não abriu");
            // The printout's choices for the selected rows.
            dialogs.expectWindow(QStringLiteral("TImpSolOpcoes"), [&](QDialog &w) {
                w.show();
                measure(w, QStringLiteral("TImpSolOpcoes"));
                return int(QDialog::Rejected);
            });
            entry->findChild<QPushButton *>(QStringLiteral("btnImprimir"))->click();
            // Saved and sent: the store's pre-approved items left out, the save's progress, the
            // send to the central.
            dialogs.expectWindow(QStringLiteral("TMostraErrosPreDef"), [&](QDialog &w) {
                w.show();
                measure(w, QStringLiteral("TMostraErrosPreDef"));
                w.findChild<QPushButton *>(QStringLiteral("btnContinua"))->click();
                return w.result();
            });
            WindowSteps saving(QStringLiteral("TGravaSol"), [&](QWidget &w, const QString &text) {
                measureWorking(w, QStringLiteral("TGravaSol (") + text + u')');
            });
            WindowSteps sending(QStringLiteral("TEnviaSol"), [&](QWidget &w, const QString &text) {
                measureWorking(w, QStringLiteral("TEnviaSol (") + text + u')');
            });
            dialogs.expect(DialogKind::Info, QStringLiteral("Solicitação enviada com êxito!"));
            entry->findChild<QPushButton *>(QStringLiteral("btnGravar"))->click();
            if (dialogs.pending() > 0)
                fit.faults << QStringLiteral("TSolicitacao: a gravação e o envio não abriram suas janelas");
        }
    }

    // The downloads of the statements and of the agenda with its products, measured while they
    // import and when they end with their list of steps.
    for (const auto &[option, label] : {std::pair{3, QStringLiteral("TComunicacao (extratos)")},
                                        std::pair{1, QStringLiteral("TComunicacao (pauta)")}}) {
        WindowSteps working(QStringLiteral("TComunicacao"), [&, label](QWidget &w, const QString &text) {
            measureWorking(w, label + QStringLiteral(" (") + text + u')');
        });
        bool ended = false;
        dialogs.expectWindow(QStringLiteral("TComunicacao"), [&, label](QDialog &d) {
            auto &w = static_cast<TComunicacao &>(d);
            w.show();
            WaitUntil(60000).run([&] { return w.PodeFechar || !w.isVisible(); });
            ended = w.PodeFechar && w.page() != 3;
            if (!ended)
                fit.faults << label + QStringLiteral(": ") + w.errorText();
            measure(w, label);
            w.hide();
            return 0;
        });
        runDownloadWindow(road.main, option);
        if (!ended)
            fit.faults << label + QStringLiteral(": o download não terminou");
    }

    // The database sent for analysis to the makers' upload server, here the simulated central
    // named "TIVRA" in the server directory: the window measured at each step it tells.
    {
        const QByteArray key("TIVRAXPZKEY");
        QFile directory(road.install.file(QStringLiteral("servidores.xpz")));
        QDir().mkpath(road.peer.file(QStringLiteral("root/TIVRA/ANALISE")));
        if (directory.open(QIODevice::WriteOnly)) {
            directory.write(serverdir::encodeServer({QStringLiteral("009"), road.peer.host, road.peer.password,
                                                     QStringLiteral("LINUX"), road.peer.user},
                                                    key));
            directory.write(serverdir::encodeSystem({QStringLiteral("001"), QStringLiteral("TIVRA"), QDate(2000, 1, 1),
                                                     QStringLiteral("009"), QString(), QStringLiteral("/")},
                                                    key));
            directory.close();
        }
        road.main.servers = std::make_unique<TLoginXPZ>(directory.fileName(), key);
        road.main.servers->Activate();
        std::unique_ptr<QWidget> window(ClassRegistry::instance().createWindow(QStringLiteral("TEnviaBD"), nullptr));
        auto *status = window ? window->findChild<QLabel *>(QStringLiteral("Status")) : nullptr;
        if (!status) {
            fit.faults << QStringLiteral("TEnviaBD: não abriu");
        } else {
            StepMeasure steps(*status, [&](const QString &text) {
                measureWorking(*window, QStringLiteral("TEnviaBD (") + text + u')');
            });
            dialogs.expect(DialogKind::Info, QStringLiteral("Banco de Dados enviado com sucesso"));
            window->show();
            WaitUntil(60000).run([&] { return dialogs.pending() == 0; });
            if (dialogs.pending() > 0)
                fit.faults << QStringLiteral("TEnviaBD: o banco de dados não foi enviado");
        }
    }

    services().mainDataSource = nullptr;
    road.app->oMainForm = nullptr;
    fit.end("medidas a 1366×768 com o que os pares enviam");
}

TEST(WindowFit, WindowsThatShowAPeersRowsShowThemWholeOnAnOrdinaryScreen)
{
    QTemporaryDir dir;
    QProcess child;
    test::runOnOrdinaryScreen(child, QStringLiteral("WindowFitChild.OpensTheWindowsThatNeedAPeer"), dir.path());
    if (::testing::Test::HasFatalFailure())
        return;
    const QString faults = QString::fromLocal8Bit(child.readAllStandardError());
    const QString examined = QString::fromLocal8Bit(child.readAllStandardOutput());
    for (const QString &line : examined.split(u'\n'))
        if (line.startsWith(QStringLiteral("medidas")))
            std::printf("%s\n", qPrintable(line));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << faults.toStdString();
    for (const char *window :
         {"TEstoque", "TFmEstoqueConsultaMinhasReservas", "TfmConsultaFaturas", "TFmEstatisticaVIRIVAverov",
          "TConsultaSol2", "TFmConsultaReservas", "TFmCampanhas", "TFmCampanhas (inclusão)", "TSolicitacao",
          "TFmSelecionaProposta (propostas)", "TFmSelecionaProposta (itens)", "TFmSelecionaProposta (pedidos)",
          "TVisualizaSOL", "TBoletos", "TConfigInternet", "TConfigInternet (falha)", "TSenhaConsulta", "TReservaProduto",
          "TEditQtdeMulti", "TEditaQtdeSimples", "TEditaQtdeSimples (cotação)", "TFmListaItensSolicitados (filtro)",
          "TFmListaItensSolicitados (propostas)", "TEnviaBD (Enviando Banco de Dados)", "TConsultaDadosOnLine", "TVisualizaSOL2", "TFmImprimeProposta",
          "TImpSolOpcoes", "TMostraErrosPreDef", "TComunicacao (extratos)", "TComunicacao (pauta)", "TGravaSol (", "TEnviaSol (Gerando registros para envio)",
          "TEnviaBD (Banco de Dados enviado com sucesso)"})
        EXPECT_TRUE(examined.contains(QString::fromUtf8(window))) << window;
}
