/*
 * Connects installation set-up to program start-up and to the window registry. A path given with
 * --instalacao is resolved against the start folder. A file holding the server section is a join
 * file, handled by joinFromInstallationFile. Any other file is applied by setUpInstallation
 * through readInstallationFile, directoryProblem and writeInstallation. When no file was applied
 * and no central is configured, the set-up window opens instead. registerInstallationWindows gives
 * the shared ClassRegistry a factory for each window name.
 */
#include "shell/installation/installation_start.h"

#include "base/application.h"
#include "base/class_registry.h"
#include "base/clock.h"
#include "base/dialogs.h"
#include "base/ini_file.h"
#include "base/main_form_functions.h"
#include "data/db/server_settings.h"
#include "data/sql_helpers.h"
#include "data/structure/installation_move.h"
#include "shell/installation/installation_file.h"
#include "shell/installation/installation_record.h"
#include "shell/installation/t_central.h"
#include "shell/installation/t_config_email.h"
#include "shell/installation/t_migra_servidor.h"
#include "shell/installation/t_config_internet.h"
#include "shell/installation/t_configura_instalacao.h"
#include "shell/menu_principal.h"

#include <QDir>
#include <QFileInfo>

namespace tivra {

namespace {
const QString kTitle = QStringLiteral("Configuração da instalação");
}

// Success is judged by whether any error text was set, whether it came from reading, from the
// directory check or from writeInstallation.
bool applyInstallationFile(TMenuPrincipal &main, const QString &path)
{
    InstallationFile file = readInstallationFile(path);
    QString error = file.error;
    if (file.record) {
        // The directory check comes before any write, so a central missing from the server
        // directory leaves the database untouched.
        if (const QString problem = directoryProblem(file.record->central, main.oServers(), clock::today());
            !problem.isEmpty())
            error = QStringLiteral("[Central] Codigo: ") + problem;
        else
            writeInstallation(*main.DS, *file.record, error);
    }
    if (!error.isEmpty()) {
        MsgStop(QStringLiteral("O arquivo de instalação ") + path
                    + QStringLiteral(" não foi aplicado; nada foi alterado.\r\n\r\n") + error,
                kTitle);
        return false;
    }
    // Reached only with a record, because every failure from reading or parsing carries a
    // non-empty error.
    MsgInfo(QStringLiteral("Instalação configurada para a central ") + file.record->central.trimmed().toUpper()
                + QStringLiteral(" - ") + file.record->fantasia.trimmed().toUpper() + QStringLiteral(", com ")
                + QString::number(file.record->stores.size()) + QStringLiteral(" associado(s)."),
            kTitle);
    return true;
}

namespace {

// A relative path is resolved against startFolder; absoluteFilePath returns an absolute path
// unchanged.
QString fileArgument(const QStringList &arguments, const QString &startFolder)
{
    QString path = installationFileArgument(arguments);
    if (!path.isEmpty() && !startFolder.isEmpty())
        path = QDir(startFolder).absoluteFilePath(path);
    return path;
}

// Read only when it is a small plain file: a device, a FIFO or a huge file is left to the
// installation file's own reader, which refuses it without reading it.
bool isJoinFile(const QString &path)
{
    const QFileInfo info(path);
    // A join file is a regular file of at most 64 KiB whose sections include the server section,
    // compared without regard to case.
    return !path.isEmpty() && info.isFile() && info.size() <= 64 * 1024
           && IniFile(path).sections().contains(db::kServerSection, Qt::CaseInsensitive);
}

} // namespace

// Returns true when there is no join file, so start-up goes on, and false only when a join file
// was refused.
bool joinFromInstallationFile(TApplication &app, const QStringList &arguments, const QString &startFolder)
{
    const QString path = fileArgument(arguments, startFolder);
    if (!isJoinFile(path))
        return true;
    db::ServerSettings server = db::readServerSettings(IniFile(path));
    // The station's own TLS settings stay unless the file names others: a join never weakens them.
    const db::ServerSettings own = db::readServerSettings(*app.oIni);
    // A join file without a CA file keeps the station's own, and TLS stays required if either side
    // requires it.
    if (server.caFile.isEmpty())
        server.caFile = own.caFile;
    server.requireTls = server.requireTls || own.requireTls;
    const InstallationMove joined = joinServerInstallation(*app.oIni, server, app.cVersion);
    if (!joined.ok) {
        MsgStop(QStringLiteral("O arquivo de instalação ") + path + QStringLiteral(" não foi aplicado.\r\n\r\n")
                    + joined.message,
                kTitle);
        return false;
    }
    MsgInfo(joined.message, kTitle);
    return true;
}

void setUpInstallation(TMenuPrincipal &main, const QStringList &arguments, const QString &startFolder)
{
    const QString path = fileArgument(arguments, startFolder);
    // A file that names a server was taken before the tables were opened.
    if (!path.isEmpty() && (isJoinFile(path) || applyInstallationFile(main, path)))
        return;
    // The set-up window opens only when no central is configured; kJoined from it means the
    // station now uses a server, so a restart is flagged.
    if (!centralConfigured(*main.DS) && main.openWindow(QStringLiteral("TConfiguraInstalacao")) == TConfiguraInstalacao::kJoined)
        main.restartNeeded = true; // its tables are on the server the settings now name
}

void registerInstallationWindows()
{
    ClassRegistry &registry = ClassRegistry::instance();
    // Windows that need a data source get a null widget from their factory when no data source is
    // current.
    registry.addWindow(QStringLiteral("TConfiguraInstalacao"), [](QWidget *parent) -> QWidget * {
        TBQSADSDataSource *ds = MDATASOURCE();
        const TApplication *app = currentApplication();
        return ds ? new TConfiguraInstalacao(*ds, app ? app->oServers.get() : nullptr, parent) : nullptr;
    });
    registry.addWindow(QStringLiteral("TConfigInternet"),
                       [](QWidget *parent) -> QWidget * { return new TConfigInternet(Application(), parent); });
    registry.addWindow(QStringLiteral("TCentral"), [](QWidget *parent) -> QWidget * {
        TBQSADSDataSource *ds = MDATASOURCE();
        return ds ? new TCentral(*ds, parent) : nullptr;
    });
    registry.addWindow(QStringLiteral("TConfigEmail"),
                       [](QWidget *parent) -> QWidget * { return new TConfigEmail(Application(), parent); });
    registry.addWindow(QStringLiteral("TMigraServidor"),
                       [](QWidget *parent) -> QWidget * { return new TMigraServidor(Application(), parent); });
}

} // namespace tivra
