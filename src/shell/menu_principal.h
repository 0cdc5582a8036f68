#pragma once
#include "base/main_form.h"
#include "base/feature_switches.h"
#include "base/services.h"
#include "comm/ftp_session_owner.h"
#include "shell/ticker.h"
#include "ui/form.h"

#include <QHash>
#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QProgressBar;
class QSplitter;
class QSystemTrayIcon;
class QTableWidget;
class QTextBrowser;
class QTimer;
class QToolButton;

// The main window: home screen of the program and its program-wide state. It exists for the
// whole run; closing it ends the program.
namespace tivra {

class ShellTables;
class TBQSADSDataSource;

class TMenuPrincipal : public TForm, public MainForm, public FtpSessionOwner
{
    Q_OBJECT
public:
    // Runs the start-up up to the first show. After it, startupEnded() tells whether the
    // program must end without showing the window (no store registered, no menu handlers).
    explicit TMenuPrincipal(const Services &services, QWidget *parent = nullptr);
    ~TMenuPrincipal() override;

    bool startupEnded() const { return startupEnded_; }
    // Set by the set-up when this station joined an installation on a server: the start-up ends
    // and the program is opened again on the server's tables.
    bool restartNeeded = false;

    // MainForm
    QWidget *window() override { return this; }
    IniFile &oIni() override;
    TBQSADSDataSource *ADS() override { return DS.get(); }
    TLoginXPZ *oServers() override;
    // FtpSessionOwner
    TFtpExchange *oFtp() override { return oFtp_.get(); }
    QString tradeName() const override;
    QProgressBar *Progresso() override { return progresso_; }
    QLabel *oLabel8() override { return ticker_; }
    QWidget *oBevel8() override { return bevel8_; }
    void LoadEdital() override;
    void checkConfiguracoes() override;
    bool CheckAtualizacao(const QString &topic) override;
    bool TemQueAtualizarExtratos() override;
    bool AcionaOpcao(int option) override;
    bool AtualizaDadosOnLine(const QString &topic) override;
    void LiveUpdate() override;
    // The update check of the first connection of a run: 1 when an update was started.
    int VeSeTemAtualizacao();
    // The same check on a version history already downloaded: the notice (the optional one only
    // when asking), then the live update after "OK" or "Sim" (1); nothing without the file.
    int VESEEOBRIGATORIOATUALIZAR(const QString &history, bool ask = true);
    QString storeName(const QString &code) override;
    QString currentStoreCnpj() override;

    // Services of the window.
    void Solicitacao();
    void VeSeTemPedidosAntigos();
    void MostraCancelados();
    bool LimpaBD(bool ask = true, bool close = true);
    void PegaArquivo();
    void ConfiguraServidorFTP();
    // The set-up window, while the installation has no central (menu Utilitários).
    void ConfiguraInstalacao();
    void MostraTIVRA();
    // Reached only by name: hide or show both side panels and the toolbar band; the product
    // consultation after the statement rule.
    void OcultaCTL();
    void MostraCTL();
    void ConsultaPorProduto();
    void SaiTIVRA();
    // Shows the window in front (a second start of the program asks for this).
    void bringToFront();
    // Opens a window of another part by class name, modally; says plainly when that part is
    // not in this version. The modal result, or -1 when the window does not exist.
    int openWindow(const QString &className, QWidget *parent = nullptr);

    // The switches in force, the controls by their member names, for the other windows.
    const FeatureSwitches &switches() const { return switches_; }
    QToolButton *button(const QString &member) const { return buttons_.value(member); }
    QAction *menuEntry(const QString &member) const { return entries_.value(member); }
    // The side panel's group "Informações" (the current agenda).
    QWidget *infoGroup() const { return infoPanel_; }
    QTableWidget *statementGrid() const { return statementGrid_; }
    QSystemTrayIcon *trayIcon() const { return tray_; }
    QTextBrowser *noticePanel() const { return edital_; }

    std::unique_ptr<TBQSADSDataSource> DS;
    ShellTables &tables() { return *tables_; }

protected:
    void OnStarting() override;
    bool OnClose() override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Start-up steps, in their order.
    void FormCreate();
    void buildControls();
    void FormInitialize();
    void Ajustes(bool fresh);
    // The central record into cID and the status bar, then the central's FTP settings.
    void takeCentral();

    // Controls.
    void buildMenus();
    void buildToolbar();
    void buildPanels();
    void buildStatusBar();
    void buildTray();
    void labelTimer();
    void refreshAgendaPanel();
    void refreshStatementGrid();
    // The download window for the option, then the panels again; what the window answered.
    bool runDownload(int option);
    void widenLeftPanel();
    void addEntry(QMenu *menu, const QString &member, const QString &caption, std::function<void()> action);
    QToolButton *addButton(const QString &member, const QString &caption, const QString &tip,
                           const QIcon &icon, std::function<void()> action);
    void openConsultation(const QString &className, const QString &topic);
    void forceStatementDownload();
    void forceAgendaDownload();
    bool trayUsable() const;
    bool developmentMode() const;

    const Services::MainWindow &services_; // the main window's work that other parts do
    std::unique_ptr<TFtpExchange> oFtp_;
    std::unique_ptr<ShellTables> tables_;
    FeatureSwitches switches_;
    bool startupEnded_ = false;
    bool refused_ = false; // this station may not use the installation's database
    bool agendaRefreshedThisRun_ = false;
    TickerText tickerText_;

    QHash<QString, QToolButton *> buttons_;
    QHash<QString, QAction *> entries_;
    QWidget *infoPanel_ = nullptr;
    QGroupBox *groupInfo_ = nullptr;
    QLabel *agendaCode_ = nullptr, *agendaName_ = nullptr, *agendaStart_ = nullptr, *agendaEnd_ = nullptr;
    QTableWidget *statementGrid_ = nullptr;
    QTextBrowser *edital_ = nullptr;
    QSplitter *splitter_ = nullptr;
    QLabel *centralCode_ = nullptr, *oDBLabel1_ = nullptr, *ticker_ = nullptr;
    QWidget *bevel8_ = nullptr;
    QProgressBar *progresso_ = nullptr;
    QTimer *tickerTimer_ = nullptr, *trayTimer_ = nullptr;
    QSystemTrayIcon *tray_ = nullptr;
    int currentStore_ = 0; // row of the statement grid the side panel is on
};

// The main window's part of the program's services is called with the main window itself.
inline TMenuPrincipal &menuPrincipal(MainForm &main) { return static_cast<TMenuPrincipal &>(main); }

} // namespace tivra
