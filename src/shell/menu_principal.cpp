/*
 * Builds the main window's state and runs the start-up that happens before the window is first
 * shown. FormCreate opens the settings, the FTP exchange and the data source, then admits this
 * station to the database, and it must run before buildControls because the status bar reads
 * tables_. FormInitialize then goes through the installation, central, stores and panels in a
 * fixed order. Each step can end the start-up early by setting ForcaClose and startupEnded_, so
 * the caller can tell whether the window should be shown at all. Most steps go through step(), so
 * one failure is reported without stopping the steps that follow.
 */
#include "shell/menu_principal.h"

#include "base/application.h"
#include "base/clock.h"
#include "base/diagnostics.h"
#include "base/dialogs.h"
#include "base/error_handler.h"
#include "base/ini_file.h"
#include "base/main_form_functions.h"
#include "base/pastas.h"
#include "base/private_file.h"
#include "base/rtf_reader.h"
#include "base/server_directory.h"
#include "base/win_path.h"
#include "comm/ftp_exchange.h"
#include "data/data_source.h"
#include "data/sql_helpers.h"
#include "data/template_query.h"
#include "data/locks/lock_retry.h"
#include "data/structure/installation_version.h"
#include "data/structure/pending_move.h"
#include "exchange/ftp_session_view.h"
#include "pages/page_preview.h"
#include "shell/error_context.h"
#include "shell/icons.h"
#include "shell/migrations.h"
#include "shell/shell_tables.h"
#include "shell/unpacker_install.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QShortcut>
#include <QSystemTrayIcon>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>

namespace tivra {

namespace {

// A start-up step that fails is logged and shown by the error handler; the start-up goes on.
void step(const std::function<void()> &work)
{
    // runRecovering gives back an error only when the work failed. That error goes to the error
    // handler, and control returns to the caller's next step.
    if (const auto error = runRecovering(work))
        BQSXSERROR(*error);
}

} // namespace

TMenuPrincipal::TMenuPrincipal(const Services &services, QWidget *parent)
    : TForm(QStringLiteral("TMenuPrincipal"), parent), services_(services.mainWindow)
{
    setWindowTitle(QStringLiteral("TIVRA - Apoio às Compras"));
    setWindowIcon(icons::icon(icons::Kind::Program));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    resize(941, 569);
    // The application points at this window from here on, so code reached from FormCreate or
    // FormInitialize already finds it. The destructor clears the pointer only while it still names
    // this window.
    Application().oMainForm = this;
    FormCreate();
    buildControls();
    FormInitialize();
}

TMenuPrincipal::~TMenuPrincipal()
{
    // The FTP exchange is told to disconnect only while a session is open, before the exchange
    // itself is destroyed.
    if (oFtp_ && FtpConected)
        oFtp_->FTPDesconecta();
    if (TApplication *app = currentApplication(); app && app->oMainForm == this)
        app->oMainForm = nullptr;
    // The services' data source is cleared only when it is this window's own, so a pointer set by
    // someone else is left alone.
    if (services().mainDataSource == DS.get())
        services().mainDataSource = nullptr;
    services().errorContext = nullptr;
}

void TMenuPrincipal::FormCreate()
{
    TApplication &app = Application();
    // Relative paths used later, such as the per-folder files, resolve against the program's
    // directory.
    QDir::setCurrent(app.cDirectory);
    oFtp_ = std::make_unique<TFtpExchange>(*this);
    showOnMainWindow(*oFtp_, *this);
    oFtp_->VeSeTemAtualizacao = [this] { return VeSeTemAtualizacao(); };
    // ".\Tivra.ini" is the application's settings file: one object for both, so that neither
    // overwrites what the other wrote.
    IniFile &ini = oIni();
    // Both update stamps default to eight zeros when the Atualiza section lacks them.
    uProduto = ini.value(QStringLiteral("Atualiza"), QStringLiteral("LISTA"), QStringLiteral("00000000"));
    uPauta = ini.value(QStringLiteral("Atualiza"), QStringLiteral("Pauta"), QStringLiteral("00000000"));
    app.PrnLeft = ini.read(QStringLiteral("Printer"), QStringLiteral("Left"), 0).toNumber();
    app.PrnTop = ini.read(QStringLiteral("Printer"), QStringLiteral("Top"), 0).toNumber();
    // Each working folder is made under the program directory at every start, whether or not it
    // already exists.
    for (const char *folder : {"DADOS", "FEEDBACK", "IMPORT", "EXPORT", "UPDATE", "RTF"})
        ensureFolder(resolvePath(app.cDirectory, QString::fromLatin1(folder)));
    setWindowTitle(QStringLiteral("TIVRA X4 ® Apoio ao Supermercadista : Versão ") + app.cVersion
                   + QStringLiteral("  [Central de Negócios]"));
    // The data source comes before the table check: the check works on its connection.
    DS = std::make_unique<TBQSADSDataSource>();
    DS->cProcessName = QStringLiteral("TMENUPRINCIPAL");
    // A move to a server cut off after the server was complete but before the settings named it.
    if (const PendingMove pending = finishPendingMove(ini); !pending.message.isEmpty()) {
        if (pending.switched)
            MsgInfo(pending.message);
        else
            MsgAlert(pending.message);
    }
    // A [BancoDeDados] section puts the tables on a server; without one they are the folder's file.
    if (const db::ServerSettings server = db::readServerSettings(ini); server.isSet())
        DS->Connect(server);
    else
        DS->Connect(resolvePath(app.cDirectory, QStringLiteral("tivra.db")));
    services().mainDataSource = DS.get();
    templateLimits() = readTemplateLimits(ini);
    services().errorContext = [this] { return installationErrorContext(DS->connection()); };
    tables_ = std::make_unique<ShellTables>(*DS);
    // Before the structure check: an older program would change tables a newer one made.
    if (DS->connection().isOpen()) {
        // Each try on a server already waits the server's own lock time.
        const auto keepWaiting = [server = DS->connection().isServer()](int attempt) {
            // keepWaiting gets the number of the try that just failed. It gives up once that
            // number reaches 3 on a server or 20 on a local file; otherwise it pauses one second
            // and asks for another try.
            if (attempt >= (server ? 3 : 20))
                return false;
            lockPause(1000);
            return true;
        };
        // A refused station stops FormCreate here, so the table check is skipped. FormInitialize
        // then sees refused_ and ends the start-up without showing the window.
        if (const StationAdmission admitted = admitStation(DS->connection(), app.cVersion, keepWaiting); !admitted.ok) {
            MsgStop(admitted.message);
            refused_ = true;
            return;
        }
    }
    if (services_.checkTables)
        step([this] { services_.checkTables(*this, *DS); });
}

void TMenuPrincipal::buildControls()
{
    buildMenus();
    buildToolbar();
    buildPanels();
    buildStatusBar();
    buildTray();
}

void TMenuPrincipal::FormInitialize()
{
    TApplication &app = Application();
    if (refused_) {
        ForcaClose = true;
        startupEnded_ = true;
        return;
    }
    const bool development = services_.developmentMode && services_.developmentMode();
    const QString marker = resolvePath(app.cDirectory, QStringLiteral("C:\\BQS1.BQS"));
    // The marker is written only in development mode, and only when it is not already there.
    if (development && !QFileInfo::exists(marker)) {
        QFile file(marker);
        if (file.open(QIODevice::WriteOnly))
            file.write("estacao de desenvolvimento\r\n");
    }
    // The settings, the server directory and TIV.INI (the network database's password) hold
    // passwords: owner-only from every start, also when this one writes none of them (saved by
    // hand, or by an older version).
    for (const QString &secret :
         {app.NameINI(), LOGINXPZ(), OLDLOGINXPZ(), resolvePath(app.cDirectory, QStringLiteral("TIV.INI"))})
        if (QFileInfo::exists(secret))
            makeOwnerOnly(secret);
    // aFiles is emptied before the command line is read, so it holds only the files named in this
    // run.
    aFiles.clear();
    if (services_.readCommandLine)
        step([this] { services_.readCommandLine(*this); });

    if (services_.setUpInstallation)
        step([this] { services_.setUpInstallation(*this); });
    // When the set-up moved this station onto a server, nothing else runs on the old tables.
    if (restartNeeded) {
        ForcaClose = true;
        startupEnded_ = true;
        return;
    }
    takeCentral();

    // The invoice button shows unless SEMCD.BQS exists. The invoice menu entries check TemCD again
    // each time their menu opens.
    TemCD = !QFileInfo::exists(resolvePath(app.cDirectory, QStringLiteral("SEMCD.BQS")));
    if (!TemCD)
        buttons_.value(QStringLiteral("oBtnBmp7"))->hide();

    refreshAgendaPanel();
    if (tables_->newestAgenda())
        step([this] { LoadEdital(); });

    // fresh is taken before the store windows open, so Ajustes and the remote-support check see
    // the state at start. The second emptiness check reads the stores again after the user had a
    // chance to register one.
    const bool fresh = tables_->stores().isEmpty();
    if (services_.detectRemoteSupport)
        step([this, fresh] { services_.detectRemoteSupport(!fresh); });
    if (fresh) {
        step([this] { openWindow(QStringLiteral("TAvisaNaoCadastrada")); });
        step([this] { openWindow(QStringLiteral("TCadLojas")); });
    }
    refreshStatementGrid();
    if (tables_->stores().isEmpty()) {
        // No store registered: the program ends without any question.
        ForcaClose = true;
        startupEnded_ = true;
        return;
    }
    // Files from the command line are imported only once the program has stores, then forgotten.
    if (!aFiles.isEmpty() && services_.importMailedPackage) {
        step([this] { services_.importMailedPackage(*this); });
        aFiles.clear();
    }
    // cID equal to "XXX" means no central is set, and with no central there is nowhere to settle
    // sends.
    if (services_.settleSends && cID != QLatin1String("XXX"))
        step([this] { services_.settleSends(*this); });
    if (lTray) {
        tray_->show();
        trayTimer_->start();
    }
    // A program file dated later than today points to a wrong system clock.
    if (clock::today() < QFileInfo(app.cFileName).lastModified().date())
        MsgAlert(QStringLiteral("Verifique a data e hora do seu computador"));
    app.Pastas->PathFast = app.cDirectory;
    checkConfiguracoes();
    step([&app] { DETECTAKAVROP(app.cDirectory); });
    edital_->setFocus();
    step([this, fresh] { Ajustes(fresh); });
    refreshStatementGrid(); // a migration may have cleared statement dates

    // Ctrl+F9 works from every window of the application, not only this one. It falls back to the
    // console window when no service provides one.
    auto *console = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F9), this);
    console->setContext(Qt::ApplicationShortcut);
    connect(console, &QShortcut::activated, this, [this] {
        if (services_.sqlConsole)
            services_.sqlConsole(*this);
        else
            openWindow(QStringLiteral("TFmSQLConsole"));
    });
    if (VKCONTROL())
        step([this] { openWindow(QStringLiteral("TFmConfiguraServidores")); });
    step([this] { MostraCancelados(); });
}

void TMenuPrincipal::Ajustes(bool fresh)
{
    if (const QString told = tivra::Ajustes(oIni(), *tables_, fresh, clock::today()); !told.isEmpty())
        MsgAlert(told);
}

IniFile &TMenuPrincipal::oIni() { return *Application().oIni; }

void TMenuPrincipal::OnStarting()
{
    // Order rows whose store no longer exists are removed before the old-order check runs.
    if (!tables_->deleteOrderRowsWithoutStore())
        DS->ShowSQLError();
    step([this] { VeSeTemPedidosAntigos(); });
    const bool development = services_.developmentMode && services_.developmentMode();
    if (!tables_->stores().isEmpty() && USAPROPOSTA() && !development && services_.conectarPropostas)
        step([this] { services_.conectarPropostas(*this, true); });
}

TLoginXPZ *TMenuPrincipal::oServers() { return Application().oServers.get(); }

QString TMenuPrincipal::storeName(const QString &code) { return tables_->storeName(code); }

QString TMenuPrincipal::currentStoreCnpj()
{
    const auto stores = tables_->stores();
    // The row index is clamped into the list. For example, with 3 stores and currentStore_ at 5,
    // the CNPJ comes from index 2. An empty list gives an empty string.
    return stores.isEmpty() ? QString() : stores.value(qBound(0, currentStore_, int(stores.size()) - 1)).cnpj;
}

void TMenuPrincipal::LoadEdital()
{
    QString file = NOMEEDITALPROPOSTA();
    if (!QFileInfo::exists(file)) {
        const auto agenda = tables_->newestAgenda();
        // Without the proposal notice file, the newest agenda's notice is read from the RTF folder
        // as E<code>.RTF.
        file = resolvePath(PATHRTF(), QStringLiteral("E") + (agenda ? agenda->codigo : QString())
                                          + QStringLiteral(".RTF"));
    }
    edital_->clear();
    QFile rtf(file);
    // When the file cannot be opened, the notice panel stays empty.
    if (rtf.open(QIODevice::ReadOnly))
        readRtf(rtf.readAll(), edital_->document());
}

void TMenuPrincipal::ConfiguraServidorFTP() { oFtp_->ConfiguraServidorFTP(); }

void TMenuPrincipal::takeCentral()
{
    if (const auto central = tables_->central()) {
        // cID is always exactly three characters. For example, "12" becomes "12 " and "ABCD"
        // becomes "ABC".
        cID = central->codigo.leftJustified(3, QLatin1Char(' ')).left(3);
        centralCode_->setText(central->codigo);
        oDBLabel1_->setText(central->fantasia);
    }
    if (cID != QLatin1String("XXX"))
        ConfiguraServidorFTP();
}

void TMenuPrincipal::ConfiguraInstalacao()
{
    if (cID != QLatin1String("XXX")) {
        MsgInfo(QStringLiteral("A central desta instalação já está configurada: ") + cID + QStringLiteral(" - ")
                + tradeName() + QStringLiteral("."));
        return;
    }
    // Only a modal result of 1 from the set-up window counts as done. Then the central, the
    // configuration and the statement grid are read again.
    if (openWindow(QStringLiteral("TConfiguraInstalacao")) != 1)
        return;
    takeCentral();
    checkConfiguracoes();
    refreshStatementGrid();
}

} // namespace tivra
