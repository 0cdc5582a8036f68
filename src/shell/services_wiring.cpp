#include "shell/services_wiring.h"

#include "admin/console/console_script.h"
#include "admin/console/t_fm_executar_sql.h"
#include "admin/live_update.h"
#include "base/application.h"
#include "dialogs/choose_file.h"
#include "base/dev_mode.h"
#include "base/dialogs.h"
#include "comm/service_line_upload.h"
#include "comm/vask_trava.h"
#include "data/data_source.h"
#include "data/holiday_reader.h"
#include "dialogs/run_modal.h"
#include "exchange/download_window.h"
#include "exchange/mailed_package.h"
#include "exchange/notices.h"
#include "exchange/online_refresh_window.h"
#include "exchange/remote_support_package.h"
#include "exchange/send_server.h"
#include "exchange/send_window.h"
#include "reports/imp_array.h"
#include "reports/t_bqs_fast_report.h"
#include "ui/splash_window.h"
#include "shell/command_line.h"
#include "shell/installation/installation_start.h"
#include "shell/menu_principal.h"
#include "trading/t_fm_seleciona_proposta.h"
#include "ui/error_form.h"
#include "ui/helpers/help_window.h"
#include "ui/script_windows.h"
#include "xbase/script_runner.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QPointer>

#include <memory>

namespace tivra {

namespace {

void wireMainWindowWork(Services::MainWindow &work)
{
    // The splash window checks the tables at start and is kept for the database rebuild; the
    // main window, its parent, owns it.
    auto splash = std::make_shared<QPointer<TSlashTVS>>();
    work.checkTables = [splash](MainForm &window, TBQSADSDataSource &ds) {
        // A start into the notification area checks the tables without showing the splash: the
        // switch is taken here already, before the rest of the command line is read.
        window.lTray = readCommandLine(Application().aArguments).tray;
        *splash = runStartupSplash(window, ds.connection()).release();
    };
    work.deleteDatabase = [splash](MainForm &, bool ask) { return *splash && (*splash)->DeleteBD(ask); };
    // Downloads and imports from the exchange area; the window reports its own failures.
    work.downloadAndImport = [](MainForm &main, int option) {
        TComunicacao window(&main, main.window());
        window.Opcao = option;
        main.OnStatus = [&window](const QString &text, bool newLine) { window.Status(text, newLine); };
        runModal(window);
        main.OnStatus = nullptr;
        return window.ImportouPauta;
    };
    // The start-up moves into the program folder: a file named on the command line is found
    // from where the program was started.
    work.setUpInstallation = [startFolder = QDir::currentPath()](MainForm &main) {
        setUpInstallation(menuPrincipal(main), Application().aArguments, startFolder);
    };
    // The file named on the command line, and the switches; an e-mailed package it named is
    // imported once the stores are known.
    work.readCommandLine = [startFolder = QDir::currentPath()](MainForm &main) {
        CarregaParametros(main, Application().aArguments, startFolder, ISDESENVOLVIMENTO());
    };
    work.importMailedPackage = [](MainForm &main) { AcionaImportacaodoEmail(main); };
    work.detectRemoteSupport = [](bool storesExist) { DETECTAVNC(storesExist); };
    work.sendRequests = [](MainForm &main) { return sendRequests(&main, main.window()); };
    work.settleSends = [](MainForm &main) { settleUnconfirmedSends(main); };
    // The update check and the live update; once the unpacker has taken over, the program ends
    // without questions (the main window marks itself for that when this answers true).
    work.fetchVersionHistory = fetchVersionHistory;
    work.showUpdateCheck = showUpdateCheck;
    work.liveUpdate = [](MainForm &main) {
        if (!runLiveUpdate(main))
            return false;
        QMetaObject::invokeMethod(main.window(), &QWidget::close, Qt::QueuedConnection);
        return true;
    };
    // The centrals with the online agenda refresh and send through the central's server.
    work.refreshOnline = [](MainForm &main, const QString &topic) { return AtualizaDadosOnLine(main, topic); };
    // The proposals of the centrals that work with them, on the main window's session.
    work.conectarPropostas = [](MainForm &main, bool always) { conectarPropostas(main, always); };
    // Ctrl+F9: the administration console, behind its access code.
    work.sqlConsole = [](MainForm &main) { EXECUTARSQL({}, main.window()); };
}

} // namespace

void wireConsoleScripts()
{
    auto runner = std::make_shared<xbase::ScriptRunner>();
    // The console's stop button and Ctrl+Break reach a running script between its statements.
    runner->setEventPump([] { QCoreApplication::processEvents(); });
    ConsoleScriptHook &hook = consoleScriptHook();
    hook.run = [runner](const QString &text, QWidget *window) {
        runner->setOwner(scriptWindow(window));
        const xbase::ScriptOutcome ran = runner->run(text);
        runner->setOwner({});
        QStringList told = ran.notices;
        if (ran.ok) {
            if (!ran.output.isEmpty())
                told.prepend(ran.output);
            return told.isEmpty() ? Outcome::done()
                                  : Outcome::done(Notice{Notice::Kind::Info, told.join(QStringLiteral("\r\n")), {}});
        }
        QString why = ran.error;
        if (ran.line > 0)
            why += QStringLiteral("\r\nLinha %1").arg(ran.line)
                   + (ran.function.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(ran.function));
        told.prepend(why);
        return Outcome::refused(Notice::Kind::Alert, told.join(QStringLiteral("\r\n")));
    };
    hook.stop = [runner] { runner->requestStop(); };
}

void wireServices(Services &services)
{
    wireMainWindowWork(services.mainWindow);
    wireConsoleScripts();
    // Data errors are shown as a stop box.
    services.dataError = [](const QString &text, const QString &title) { MsgStop(text, title); };
    // The desktop's file-open dialog and warning sound.
    services.chooseFile = chooseFileOnScreen;
    services.beep = [] { QApplication::beep(); };
    // Ctrl+F1: the window's help pages.
    services.openHelp = [](QWidget &window) { ACIONAHELP(window); };
    // The error form, and its sending of the error logs over the service line.
    services.errorForm = showErrorForm;
    // MSGARRAY's "Imprimir".
    services.printArray = [](const Value &data, const QStringList &headers, const QString &title,
                             const QString &prompt) { IMPARRAY(data, headers, title, prompt); };
    services.sendErrorLogs = [](const QStringList &files, const QString &folder,
                                const std::function<void(const QString &)> &label,
                                const std::function<void(int, int)> &progress) {
        ENVIAERROSBQS(files, folder, {label, progress});
    };
    // Transactions that ask for it run under the lock server's lock when the application names
    // one; without one they run as they are.
    services.lockServer = vaskLockServer(showNotice);
    // ISFERIADO called by name reads the holidays of the main data source.
    services.holidays = [](const Value &) { return mainSourceHolidays(); };
    // Windows get the report component; the print preview offers "PDF".
    services.reports.forWindow = TBqsFastReport::forWindow;
    services.reports.pdfExport = true;
}

void wireMainWindow(Services &services, TMenuPrincipal &window)
{
    services.updateProgram = [&window] { window.LiveUpdate(); };
    services.callSupport = [&window] { window.openWindow(QStringLiteral("TFmConectaSuporte")); };
    // The download window's "Imprimir a Pauta mais recente", over that window.
    services.printAgenda = [&window](QWidget *parent) { window.openWindow(QStringLiteral("TImprimePauta"), parent); };
}

} // namespace tivra
