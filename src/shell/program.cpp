#include "shell/program.h"

#include "base/application.h"
#include "base/dialogs.h"
#include "base/error_handler.h"
#include "comm/download_window.h"
#include "comm/send_window.h"
#include "comm/statement_steps.h"
#include "comm/server_directory_refresh.h"
#include "comm/service_line_upload.h"
#include "data/ads_data_source.h"
#include "data/data_error.h"
#include "requests/request_sender.h"
#include "shell/icons.h"
#include "shell/installation/installation_start.h"
#include "shell/menu_principal.h"
#include "shell/program_registrations.h"
#include "shell/shell_seams.h"
#include "shell/single_instance.h"
#include "ui/error_form.h"
#include "ui/splash_window.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QTimer>

namespace tivra {

ShellSeams programSeams()
{
    ShellSeams seams;
    // The splash window checks the tables at start and is kept for the database rebuild.
    auto splash = std::make_shared<std::unique_ptr<TSlashTVS>>();
    seams.checkTables = [splash](TMenuPrincipal &window, TBQSADSDataSource &ds) {
        *splash = runStartupSplash(window, ds.connection());
    };
    seams.deleteDatabase = [splash](TMenuPrincipal &, bool ask) { return *splash && (*splash)->DeleteBD(ask); };
    // Downloads and imports from the exchange area; the window reports its own failures.
    seams.downloadAndImport = [](TMenuPrincipal &main, int option) {
        TComunicacao window(&main, &main);
        window.Opcao = option;
        main.OnStatus = [&window](const QString &text, bool newLine) { window.Status(text, newLine); };
        runModal(window);
        main.OnStatus = nullptr;
        return window.ImportouPauta;
    };
    // The start-up moves into the program folder: a file named on the command line is found
    // from where the program was started.
    seams.setUpInstallation = [startFolder = QDir::currentPath()](TMenuPrincipal &main) {
        setUpInstallation(main, Application().aArguments, startFolder);
    };
    seams.sendRequests = [](TMenuPrincipal &main) { return sendUnsentRequests(main, &main); };
    seams.settleSends = [](TMenuPrincipal &main) { settleUnconfirmedSends(main); };
    installStatementSteps(); // option 3 of the download window
    // A save in the request entry sends at once.
    setRequestSender([](QWidget *parent) {
        MainForm *main = mainForm();
        return main && sendUnsentRequests(*main, parent);
    });
    return seams;
}

namespace {

// TIVRA_SCREENSHOT=<file.png>: once started, the window is saved as a picture and the program
// ends. For runs without a display (tools/run).
void scheduleScreenshot(TMenuPrincipal &window)
{
    const QString target = qEnvironmentVariable("TIVRA_SCREENSHOT");
    if (target.isEmpty())
        return;
    QTimer::singleShot(1500, &window, [&window, target] {
        window.grab().save(target);
        window.ForcaClose = true;
        window.close();
    });
}

} // namespace

int MAIN(QApplication &qapp)
{
    BQSDEFINICOES();
    const QString folder = QCoreApplication::applicationDirPath();
    SingleInstance instance(folder);
    if (!instance.claim())
        return 0;

    TApplication app(folder, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    app.cTitle = QStringLiteral("TIVRA-Apoio às Compras :: Central de Negócios Supemercadista");
    app.aArguments = qapp.arguments().mid(1);
    qapp.setApplicationName(app.cTitle);
    qapp.setApplicationVersion(app.cVersion);
    qapp.setWindowIcon(icons::icon(icons::Kind::Program));
    qapp.setQuitOnLastWindowClosed(false);
    registerProgramFunctions();
    setDataErrorSink([](const DataError &error) { MsgStop(error.text, error.title); });
    loadServerDirectory(app);
    // Before the start-up: an error in one of its steps shows the error form too.
    installErrorForm();
    installErrorLogUpload();

    TMenuPrincipal window(programSeams());
    if (window.startupEnded())
        return 0;
    instance.onRaise = [&window] { window.bringToFront(); };
    TFmErro::setUpdateAction([&window] { window.LiveUpdate(); });
    TFmErro::setSupportAction([&window] { window.openWindow(QStringLiteral("TFmConectaSuporte")); });
    QObject::connect(&window, &QDialog::finished, &qapp, &QCoreApplication::quit);
    // Shown even in tray mode: the first show finishes the start-up; the tray timer then hides
    // the window where there is a notification area.
    window.setGeometry(window.screen()->availableGeometry());
    window.showMaximized();
    scheduleScreenshot(window);
    const int code = qapp.exec();
    return code ? code : errorExitCode();
}

} // namespace tivra
