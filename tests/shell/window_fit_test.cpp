/*
 * Checks that the program's windows fit a 1366×768 screen by opening, in one child process, the
 * main menu, every window in the class registry, the error form and a set of dialogs reached
 * through buttons, keys and script functions. Each one is shown, settled, photographed and passed
 * to test::fitFaults, and every fault is printed on stderr and counted. The child's exit code is
 * that count. The shared ScriptedDialogs object answers each dialog with the handler registered by
 * expectWindow before the call that opens it; if a handler is still pending afterwards, the dialog
 * never opened. The parent test runs the child, echoes its summary lines and expects exit code 0.
 */
#include "base/class_registry.h"
#include "base/dialogs_script.h"
#include "base/error_handler.h"
#include "base/services.h"
#include "child_test.h"
#include "fit_faults.h"
#include "settle.h"
#include "shell/migrations.h"
#include "shell/program_registrations.h"
#include "admin/console/t_fm_executar_sql.h"
#include "admin/notices/network_notices.h"
#include "base/pastas.h"
#include "base/wait_until.h"
#include "ui/grid/t_db_browse.h"
#include "base/value.h"
#include "dialogs/message_array.h"
#include "requests/save_windows.h"
#include "requests/t_visualiza_edital.h"
#include "shell_fixture.h"
#include "typed_keys.h"
#include "ui/helpers/help_window.h"
#include "ui/helpers/zbrowse.h"
#include "ui/controls/t_scintilla.h"
#include "ui/grid/data_set_adapter.h"
#include "data/data_source.h"
#include "data/tsql_query.h"
#include "ui/error_form.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QHash>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

using namespace tivra;

namespace {

// The windows that open filling the screen; every other window opens at its own size.
const QStringList kMaximised = {QStringLiteral("TSOLICITACAO"), QStringLiteral("TCONSULTASOL1"),
                                 QStringLiteral("TCONSULTASOL2"), QStringLiteral("TCONSULTANFSAIDA")};

// Grids made to scroll sideways: an invoice's many values beside its document number.
const QHash<QString, QStringList> kSideways = {
    {QStringLiteral("TCONSULTANFSAIDA"), {QStringLiteral("oBrwNotas"), QStringLiteral("oBrwItems")}}};

// Grids measured with the rows seeded for them: an empty one would measure only its captions.
const QHash<QString, QStringList> kFilled = {
    {QStringLiteral("TCONSULTANFSAIDA"),
     {QStringLiteral("oBrwNotas"), QStringLiteral("oBrwItems"), QStringLiteral("oBrwFaturas")}}};

} // namespace

// Opens every window of the program's registry in turn on a 1366×768 screen and prints what does
// not fit; the exit code is the number of faults.
TEST(WindowFitChild, OpensEveryWindow)
{
    TIVRA_CHILD_ONLY();
    // Every fault goes to stderr, one per line, which the parent attaches to its failed exit-code
    // check; the counter becomes the exit code.
    int faults = 0;
    const auto fault = [&faults](const QString &what) {
        std::fprintf(stderr, "%s\n", qPrintable(what));
        ++faults;
    };
    // A wrong screen size is only counted, so the run goes on and still reports every window's
    // measurements.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    if (screen.size() != QSize(1366, 768))
        fault(QStringLiteral("tela de %1×%2").arg(screen.width()).arg(screen.height()));

    test::ShellInstall shell;
    // A database already migrated: the first start's adjustments would empty the invoice items.
    shell.ini("[Ajuste]\r\nVersao=" + QByteArray::number(kLatestMigration) + "\r\n");
    // Names as long as stores and products have them, and the agenda in force.
    shell.sql({test::centralRow(QStringLiteral("003"), QStringLiteral("REDE EXEMPLO")),
               test::storeRow(QStringLiteral("000101"), QStringLiteral("MERCADO SÃO JOÃO DA BOA VISTA"),
                              QStringLiteral("11222333000181"), QStringLiteral("'2026-12-01'")),
               test::storeRow(QStringLiteral("000102"), QStringLiteral("SUPERMERCADO SEGUNDA LOJA"),
                              QStringLiteral("11222333000262"), QStringLiteral("'2026-12-01'")),
               QStringLiteral("INSERT INTO lista (codigo, descri, datacr, datafim) VALUES ('0000000002', "
                              "'PAUTA DE DEZEMBRO', '2026-12-01', '2026-12-31')"),
               QStringLiteral("INSERT INTO marcas (codigo, descri) VALUES ('0001', 'UNIÃO'), ('0002', 'DA BARRA')"),
               QStringLiteral("INSERT INTO produto (ccdprod, codunid, descr, ccdmarca) VALUES "
                              "('0000010', '001', 'AÇÚCAR CRISTAL PACOTE 5 KG', '0001'), "
                              "('0000011', '001', 'ARROZ PARBOILIZADO TIPO 1 PACOTE 5 KG', '0002')"),
               // An invoice of the first store with its items and the two bills it gave, as the
               // statement brings them.
               QStringLiteral("INSERT INTO nfsaida (codigo, docum, dtemi, dataret, ccdfic, ccdcfop, vlrtotal, vlrprod, "
                              "pesobruto, baseicms, vlricms, chavenfe, data) VALUES ('300001', '300001', '2026-12-05', "
                              "'2026-12-06', '000101', '5102', 12494.52, 12494.52, 1250.5, 12494.52, 2124.07, "
                              "'35261211222333000181550010003000011102030405', '2026-12-05')"),
               QStringLiteral("INSERT INTO itemnfs (ccdnf, itemseq, ccdprod, codunid, qtde, preco, verba, icms, "
                              "ccdcfop) VALUES ('300001', '001', '0000010', '001', 120, 98.41, 1.25, 17, '5102'), "
                              "('300001', '002', '0000011', '001', 60, 11.42, 0, 17, '5102')"),
               QStringLiteral("INSERT INTO finarec (ccodig, ddtdoc, nvalor, cdocum, cdescr, ccdfic, csitpg, csitap, "
                              "codmov) VALUES ('0000100', '2027-01-04', 6247.26, 'NF 300001/1', "
                              "'DUPLICATA NF 300001 PARCELA 1 DE 2', '000101', '', '', 'X300001'), ('0000101', "
                              "'2027-02-03', 6247.26, 'NF 300001/2', 'DUPLICATA NF 300001 PARCELA 2 DE 2', '000101', "
                              "'', '', 'X300001')")});
    registerProgramFunctions();
    // Whatever the windows ask while they open is answered "Não": only their looks count here.
    ScriptedDialogs dialogs([](const QString &) {});
    // The main menu is measured first because every window below is created with it as parent.
    TMenuPrincipal &main = shell.open();
    main.show();
    test::settle();
    test::saveFitShot(main, QStringLiteral("TMenuPrincipal"));
    for (const QString &cut : test::fitFaults(main, QStringLiteral("TMenuPrincipal")))
        fault(cut);

    // examined collects every name that was actually measured, including dialogs, and feeds both
    // the summary and the menu check at the end; unopened collects windows the registry could not
    // create or that were no longer visible after show().
    QStringList examined;
    QStringList unopened;
    for (const QString &name : ClassRegistry::instance().windowNames()) {
        QWidget *window = ClassRegistry::instance().createWindow(name, &main);
        if (!window) {
            unopened << name;
            continue;
        }
        window->show();
        test::settle();
        test::saveFitShot(*window, name);
        const QString label = name + QStringLiteral(": ");
        // A window that hides itself while being shown, such as one that needs data from an
        // opener, counts as unopened rather than as a fault.
        if (window->isVisible()) {
            examined << name;
            const bool maximised = window->isMaximized();
            // A mismatch in either direction is a fault: a listed window that opens at its own
            // size gives "não abre maximizada", and an unlisted one that fills the screen gives
            // "abre maximizada".
            if (kMaximised.contains(name) != maximised)
                fault(label + (maximised ? QStringLiteral("abre maximizada") : QStringLiteral("não abre maximizada")));
            // For windows not in kSideways, value() returns an empty list, so no grid of theirs
            // may scroll sideways.
            for (const QString &cut : test::fitFaults(*window, name, kSideways.value(name)))
                fault(cut);
            // Each grid seeded for the window is looked up by object name. A missing view, a view
            // without a model, or zero rows are all reported the same way as "vazia". QHash lookup
            // is exact, so keys must be spelled as windowNames() returns them.
            for (const QString &grid : kFilled.value(name)) {
                const auto *view = window->findChild<QAbstractItemView *>(grid);
                if (!view || !view->model() || view->model()->rowCount() == 0)
                    fault(label + grid + QStringLiteral(" vazia"));
            }
        } else {
            unopened << name;
        }
        // The window is deleted and events settled before the next one opens, so no measurement
        // sees two windows at once.
        delete window;
        test::settle();
    }
    // The error form, as the error handler shows it for an error escaping an event: a script
    // asking for a window the program does not have. Its log is the one the handler wrote.
    {
        // The error-form service is swapped for showErrorForm so the real form appears, and the
        // saved value is put back once the form has been measured.
        const auto form = services().errorForm;
        services().errorForm = showErrorForm;
        bool shown = false;
        // shown records that the handler ran; without it a form that never appears would go
        // unnoticed, because nothing else here checks pending().
        dialogs.expectWindow(QStringLiteral("TFmErro"), [&](QDialog &w) {
            w.show();
            test::settle();
            shown = true;
            test::saveFitShot(w, QStringLiteral("TFmErro"));
            examined << QStringLiteral("TFmErro");
            for (const QString &cut : test::fitFaults(w, QStringLiteral("TFmErro")))
                fault(cut);
            return 1;
        });
        dispatchGuarded([&] {
            ClassRegistry::instance().createWindow(QStringLiteral("TRelatorioDeVendasPorFornecedorInexistente"), &main);
            return true;
        });
        if (!shown)
            fault(QStringLiteral("TFmErro: não abriu"));
        services().errorForm = form;
        resetErrorExitCode();
    }
    // Dialogs their windows open, each with the installation's rows: an agenda item and the
    // agenda's notice from the agenda browser, the pickup date of an invoice, a script's table of
    // the stores, the items a request cannot be saved without.
    const auto measureDialog = [&](const QString &name, QDialog &w) {
        w.show();
        test::settle();
        test::saveFitShot(w, name);
        examined << name;
        for (const QString &cut : test::fitFaults(w, name))
            fault(cut);
    };
    // The owner lives in a unique_ptr and is deleted when the lambda returns. The handler is
    // registered before the click because the dialog opens inside click(). If the button is
    // missing, nothing is clicked, the handler stays pending and a fault is reported.
    const auto opened = [&](const QString &window, const QString &dialog, const char *button) {
        std::unique_ptr<QWidget> owner(ClassRegistry::instance().createWindow(window, &main));
        if (!owner) {
            fault(window + QStringLiteral(": não abriu"));
            return;
        }
        owner->show();
        test::settle();
        dialogs.expectWindow(dialog, [&, dialog](QDialog &w) {
            measureDialog(dialog, w);
            return 0;
        });
        if (auto *open = owner->findChild<QPushButton *>(QString::fromLatin1(button)))
            open->click();
        if (dialogs.pending() > 0)
            fault(dialog + QStringLiteral(": não abriu"));
    };
    // The agenda items are seeded only after the registry loop, so TConsultaLista was measured
    // there without them and is opened again here with them.
    shell.sql({QStringLiteral("INSERT INTO itemlst (ccdlis, codigo, ccdprod, codunid, coduc, descri, ccdmarca, preco) VALUES "
                              "('0000000002', '0000000101', '0000010', '001', '10-1', 'AÇÚCAR CRISTAL PACOTE 5 KG', '0001', 98.41), "
                              "('0000000002', '0000000102', '0000011', '001', '11-1', 'ARROZ PARBOILIZADO TIPO 1 PACOTE 5 KG', "
                              "'0002', 11.42)")});
    opened(QStringLiteral("TConsultaLista"), QStringLiteral("TVisualizaItemPauta"), "btnVisualiza");
    // The directory is created first because QFile::copy does not create it. The file carries the
    // agenda code seeded in lista, 0000000002, which the edital viewer opened from that agenda is
    // given.
    QDir().mkpath(PATHRTF());
    QFile::copy(QStringLiteral(TIVRA_FIXTURES "/rtf/edital.rtf"), PATHRTF() + QStringLiteral("e0000000002.rtf"));
    opened(QStringLiteral("TConsultaLista"), QStringLiteral("TVisualizaEdital"), "btnEdital");
    opened(QStringLiteral("TConsultaNFSaida"), QStringLiteral("TNotaRetirada"), "btRetirada");
    {
        ValueList stores;
        // Builds one string of rows separated by ';', each row holding fields separated by '|'. A
        // blank or null razao falls back to fantasia, so store 000101 gives "000101|MERCADO SÃO
        // JOÃO DA BOA VISTA|11222333000181". With no stores the result is empty, which splits into
        // a single row of three empty values.
        const QString listed = shell.value(QStringLiteral("SELECT group_concat(codigo || '|' || COALESCE(NULLIF(TRIM(razao), ''), "
                                                          "fantasia) || '|' || cnpj, ';') FROM lojas")).toString();
        for (const QString &row : listed.split(u';')) {
            const QStringList fields = row.split(u'|');
            // fields.value() returns an empty string for a missing field, so a short row still
            // yields three columns.
            stores << Value(ValueList{Value(fields.value(0)), Value(fields.value(1)), Value(fields.value(2))});
        }
        dialogs.expectWindow(QStringLiteral("MsgArray"), [&](QDialog &w) {
            measureDialog(QStringLiteral("MsgArrayWindow"), w);
            return 0;
        });
        MsgArrayOptions options;
        options.headers = {QStringLiteral("Código"), QStringLiteral("Razão Social"), QStringLiteral("CNPJ")};
        options.title = QStringLiteral("Lojas cadastradas");
        MSGARRAY(Value(stores), options);
    }
    {
        // This dialog is built and measured directly, so no expectWindow handler is involved.
        TMostraItemsErros items({QStringLiteral("AÇÚCAR CRISTAL PACOTE 5 KG"), QStringLiteral("ARROZ PARBOILIZADO TIPO 1 PACOTE 5 KG")});
        measureDialog(QStringLiteral("TMostraItemsErros"), items);
    }
    // The console with the products the installation holds, as a statement lists them.
    {
        // The SQL console runs on the main menu's data connection, so it sees the products seeded
        // above.
        TFmExecutarSQL console(*main.ADS(), QString(), false);
        console.show();
        test::settle();
        QWidget *editor = console.tabs()->currentWidget()->findChild<QWidget *>(QStringLiteral("editor"));
        // Focus goes to the editor first because QTest::keyClicks delivers the statement to the
        // widget it is given.
        editor->setFocus();
        QTest::keyClicks(editor, QStringLiteral("SELECT p.ccdprod, p.codunid, p.descr, m.descri FROM produto p JOIN marcas m ON m.codigo = p.ccdmarca"));
        console.findChild<QPushButton *>(QStringLiteral("executa"))->click();
        // Waits up to 30 seconds for rows; the check below decides the fault, so a wait that ends
        // by timeout is still caught.
        WaitUntil(30000).run([&] {
            QAbstractItemModel *rows = console.currentTab()->oBrowse->model();
            return rows && rows->rowCount() > 0;
        });
        if (QAbstractItemModel *rows = console.currentTab()->oBrowse->model(); !rows || rows->rowCount() == 0)
            fault(QStringLiteral("TFmExecutarSQL: a consulta não listou os produtos"));
        measureDialog(QStringLiteral("TFmExecutarSQL"), console);
    }
    // A script editor's replace window, with what a user types to rename a variable.
    {
        TScintilla code;
        // The script text contains nPreco, so the find and replace fields below hold text that
        // matches the editor.
        code.SetText(QStringLiteral("FUNCTION Total(nQtde, nPreco)\r\nRETURN nQtde * nPreco\r\n"));
        code.show();
        test::settle();
        dialogs.expectWindow(QStringLiteral("TReplaceDialog"), [&](QDialog &w) {
            w.show();
            // The fields are filled before measuring, so the window is measured as a user would
            // see it while renaming.
            test::typeText(w.findChild<QLineEdit *>(QStringLiteral("find")), QStringLiteral("nPreco"));
            test::typeText(w.findChild<QLineEdit *>(QStringLiteral("replacement")), QStringLiteral("nPrecoUnitario"));
            measureDialog(QStringLiteral("TReplaceDialog"), w);
            return 0;
        });
        code.ReplaceDlg();
        if (dialogs.pending() > 0)
            fault(QStringLiteral("TReplaceDialog: não abriu"));
    }
    // A notice for the network's stations, typed, then shown as a station finds it.
    {
        dialogs.expectWindow(QStringLiteral("TFmNovaMensagem"), [&](QDialog &d) {
            auto &w = static_cast<TFmNovaMensagem &>(d);
            // This notice window is measured before it is filled in. The Return in the dias field
            // then ends the dialog, and its own result is passed back.
            measureDialog(QStringLiteral("TFmNovaMensagem"), w);
            test::typeText(w.texto, QStringLiteral("Inventário geral no sábado às 8h: as entregas da semana que vem "
                                                   "chegam na segunda-feira a partir das 10h."));
            test::typeText(w.autor, QStringLiteral("Gerência de Compras"));
            QTest::keyClick(w.dias, Qt::Key_Return);
            return d.result();
        });
        NEWMSG2ALL(main.ADS()->connection());
        dialogs.expectWindow(QStringLiteral("TFmMensagemRede"), [&](QDialog &d) {
            measureDialog(QStringLiteral("TFmMensagemRede"), d);
            return 1;
        });
        // The posted notice is then shown as a station finds it; the check that follows relies on
        // measureDialog having added the name to examined.
        MSG2ALL(main.ADS()->connection(), QStringLiteral(".21."));
        if (!examined.contains(QStringLiteral("TFmMensagemRede")))
            fault(QStringLiteral("TFmMensagemRede: a mensagem digitada não apareceu"));
    }
    // The help of the agenda browser, with what its user wrote and saved.
    {
        const auto help = services().openHelp;
        // The help service is swapped for ACIONAHELP so Ctrl+F1 opens the help window, and the
        // previous service is restored after the check.
        services().openHelp = [](QWidget &window) { ACIONAHELP(window); };
        std::unique_ptr<QWidget> agendas(ClassRegistry::instance().createWindow(QStringLiteral("TConsultaLista"), &main));
        agendas->show();
        test::settle();
        dialogs.expectWindow(QStringLiteral("TFmAcionaHelp"), [&](QDialog &d) {
            auto &w = static_cast<TFmAcionaHelp &>(d);
            w.show();
            // The first tab is selected and the user's text set before measuring, so the page
            // holding what the user wrote is the one measured.
            w.findChild<QTabWidget *>()->setCurrentIndex(0);
            w.userPage()->setPlainText(QStringLiteral("Escolha a pauta e tecle Enter para ver seus itens; "
                                                      "\"Visualiza EDITAL\" mostra as regras da pauta."));
            measureDialog(QStringLiteral("TFmAcionaHelp"), w);
            return 0;
        });
        QTest::keyClick(agendas.get(), Qt::Key_F1, Qt::ControlModifier);
        if (dialogs.pending() > 0)
            fault(QStringLiteral("TFmAcionaHelp: não abriu"));
        services().openHelp = help;
    }
    // A script's quick look at a query: the store's bills with their descriptions and the store's name.
    {
        TSQLQuery bills(main.ADS());
        // Ordered by code, so the two bills seeded for store 000101, 0000100 and 0000101, each
        // come with that store's name.
        bills.cSelect = QStringLiteral("SELECT f.ccodig, f.ddtdoc, f.nvalor, f.cdocum, f.cdescr, l.razao FROM finarec f "
                                       "JOIN lojas l ON l.codigo = f.ccdfic ORDER BY f.ccodig");
        if (!bills.Open() || bills.RowCount() == 0)
            fault(QStringLiteral("TZBrowse: a consulta não listou as faturas"));
        // The adapter wraps the open query and is what ZBROWSE receives; the handler then checks
        // that its grid oBrw actually holds rows.
        DataSetAdapter rows(bills);
        dialogs.expectWindow(QStringLiteral("TZBrowse"), [&](QDialog &w) {
            measureDialog(QStringLiteral("TZBrowse"), w);
            const auto *grid = w.findChild<QAbstractItemView *>(QStringLiteral("oBrw"));
            if (!grid || !grid->model() || grid->model()->rowCount() == 0)
                fault(QStringLiteral("TZBrowse: oBrw vazia"));
            return 1;
        });
        ZBROWSE(&rows, QStringLiteral("Faturas em aberto"));
        if (dialogs.pending() > 0)
            fault(QStringLiteral("TZBrowse: não abriu"));
    }
    // Windows that need what an opener gives them (a request, an invoice) open empty or not at all.
    std::printf("medidas a 1366×768: %s\nnão abertas aqui (pedem um par ou a janela que as abre): %s\n", qPrintable(examined.join(u' ')),
                qPrintable(unopened.join(u' ')));
    // What no fit check of the program measures with its content, and why.
    const QList<std::pair<const char *, const char *>> unmeasured = {
        {"TWebBrowser", "controle de página web de um script: mostra a página que o script abre; o módulo do navegador não "
                        "é carregado pelos testes da interface"},
        {"TPagePreview TTemplateDesigner", "mostram uma página impressa, medida pelos testes da visualização e do editor de modelos"},
        {"TLiveUpdate TFmCheckAtualizacao TFmKavrop", "aviso, download e instalação de uma atualização, medidos com o servidor "
                                                     "de atualizações e um pacote pelos testes da atualização"},
        {"TSlashTVS MsgEditDialog ScriptDialog MsgWaitWindow TProgressoX",
         "abertura e caixas de espera ou de texto de script, que se ajustam ao texto; sem colunas"}};
    // Windows that are never measured are printed with their reason under the "não medidas"
    // prefix, which the parent also echoes.
    for (const auto &[windows, why] : unmeasured)
        std::printf("não medidas: %s (%s)\n", windows, why);
    // Each window reachable from the main menu must have been measured in the registry loop; one
    // that could not be created or hid itself is a fault here. contains() is case-sensitive, so
    // the names must match the registry's spelling.
    const QStringList menus = {QStringLiteral("TCADASTROPRODUTO"), QStringLiteral("TCONSULTALISTA"),
                               QStringLiteral("TCADLOJAS"),        QStringLiteral("TCONSULTANFSAIDA"),
                               QStringLiteral("TBOLETOS"),         QStringLiteral("TCONTASPAGAR"),
                               QStringLiteral("TCONTASPAGAS1"),    QStringLiteral("TCONSULTAPREDEF"),
                               QStringLiteral("TIMPRIMESOL"),      QStringLiteral("TIMPRIMEPRODUTO"),
                               QStringLiteral("TFMGERALXML"),      QStringLiteral("TCONSULTASOL1"),
                               QStringLiteral("TPRODPEDIDOS")};
    for (const QString &name : menus) {
        if (!examined.contains(name))
            fault(name + QStringLiteral(": não abriu"));
    }
    // The result travels as the exit code rather than as a gtest assertion. std::exit does not run
    // destructors of locals such as shell and dialogs.
    std::exit(faults);
}

TEST(WindowFit, EveryWindowShowsItsCaptionsWholeOnAnOrdinaryScreen)
{
    // The temporary directory is handed to the child's run and removed when this test ends.
    QTemporaryDir dir;
    QProcess child;
    test::runOnOrdinaryScreen(child, QStringLiteral("WindowFitChild.OpensEveryWindow"), dir.path());
    // If starting the child already failed fatally, its output is not read.
    if (::testing::Test::HasFatalFailure())
        return;
    const QString faults = QString::fromLocal8Bit(child.readAllStandardError());
    // Every window measured is listed, and so are those that need a peer or their opener (the
    // peer's fit test measures those with what the peer or their opener gives them).
    for (const QString &line : QString::fromLocal8Bit(child.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(QStringLiteral("medidas")) || line.startsWith(QStringLiteral("não abertas"))
            || line.startsWith(QStringLiteral("não medidas")))
            std::printf("%s\n", qPrintable(line));
    // A crash fails the first check; any counted fault fails the second and shows the child's
    // stderr, one fault per line.
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << faults.toStdString();
}
