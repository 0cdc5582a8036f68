#include "shell/program.h"

#include "base/application.h"
#include "base/dialogs.h"
#include "base/error_handler.h"
#include "dialogs/qt_translations.h"
#include "dialogs/run_modal.h"
#include "exchange/server_directory_refresh.h"
#include "shell/folder_check.h"
#include "shell/icons.h"
#include "shell/installation/installation_start.h"
#include "shell/installation/t_migra_servidor.h"
#include "shell/menu_principal.h"
#include "shell/program_registrations.h"
#include "shell/services_wiring.h"
#include "shell/single_instance.h"
#include "shell/unpacker_install.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QTimer>

namespace tivra {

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
    installQtTranslations();
    const QString folder = QCoreApplication::applicationDirPath();
    // Before anything in the folder is opened: every file the program trusts there by name.
    if (!programFolderIsSafe(folder))
        return 1;
    SingleInstance instance(folder);
    if (!instance.claim()) {
        if (!instance.problem().isEmpty())
            MsgStop(instance.problem());
        return 0;
    }
    if (!finishInterruptedUpdate(folder))
        return 0;

    TApplication app(folder, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    app.cTitle = QStringLiteral("TIVRA-Apoio às Compras :: Central de Negócios Supemercadista");
    app.aArguments = qapp.arguments().mid(1);
    qapp.setApplicationName(app.cTitle);
    qapp.setApplicationVersion(app.cVersion);
    qapp.setWindowIcon(icons::icon(icons::Kind::Program));
    qapp.setQuitOnLastWindowClosed(false);
    registerProgramFunctions();
    // Before the start-up: an error in one of its steps shows the error form too.
    wireServices(services());
    loadServerDirectory(app);
    // "--migrar-servidor": only the move of the installation's tables to a database server.
    if (app.aArguments.contains(QStringLiteral("--migrar-servidor"), Qt::CaseInsensitive)) {
        TMigraServidor move(app);
        return runModal(move) == 1 ? 0 : 1;
    }

    // "--instalacao=<file>" naming a server: this station joins the installation there first.
    if (!joinFromInstallationFile(app, app.aArguments, QDir::currentPath()))
        return 1;

    TMenuPrincipal window(services());
    if (window.startupEnded())
        return 0;
    instance.onRaise = [&window] { window.bringToFront(); };
    wireMainWindow(services(), window);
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
