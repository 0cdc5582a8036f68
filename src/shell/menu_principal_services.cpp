/*
 * These are the main menu's actions that reach beyond the menu itself. They open registered
 * windows, show or hide buttons by feature switches, and decide when statements or the agenda must
 * be fetched again. They also run downloads, online refreshes, program updates and database wipes.
 * Each outside service is an optional callable in services_; when it is empty, the action reports
 * the option as unavailable or goes on without fetching. LimpandoBD is shared state: once it is
 * set, CheckAtualizacao answers false and Solicitacao opens nothing.
 */
#include "dialogs/run_modal.h"
#include "shell/menu_principal.h"

#include "base/application.h"
#include "base/class_registry.h"
#include "base/clock.h"
#include "base/diagnostics.h"
#include "base/diagnostics_log.h"
#include "base/dialogs.h"
#include "data/data_source.h"
#include "exchange/server_directory_refresh.h"
#include "shell/shell_tables.h"
#include "shell/version_history.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QSystemTrayIcon>
#include <QTableWidget>
#include <QTime>
#include <QToolButton>
#include <QUrl>

#include <memory>

namespace tivra {

namespace {

const QString kTitle = QStringLiteral("BQS");
const QString kNotYet = QStringLiteral("Esta opção ainda não está disponível nesta versão do TIVRA.");

} // namespace

// Answers false when no development-mode service is wired, instead of calling an empty callable.
bool TMenuPrincipal::developmentMode() const { return services_.developmentMode && services_.developmentMode(); }

bool TMenuPrincipal::trayUsable() const
{
    // Without a wired service, Qt's own notification-area check decides.
    return services_.trayAvailable ? services_.trayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
}

// Answers -1 after telling the user when no window of that class is registered. A QDialog runs
// modally and is deleted here, giving its modal result. Any other window is shown non-modally,
// frees itself on close, and gives 0.
int TMenuPrincipal::openWindow(const QString &className, QWidget *parent)
{
    ClassRegistry &registry = ClassRegistry::instance();
    if (!registry.hasWindow(className)) {
        MsgInfo(kNotYet, kTitle);
        return -1;
    }
    QWidget *window = registry.createWindow(className, parent ? parent : this);
    if (auto *dialog = qobject_cast<QDialog *>(window)) {
        const int result = runModal(*dialog);
        delete dialog;
        return result;
    }
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return 0;
}

void TMenuPrincipal::checkConfiguracoes()
{
    // switches_ must be set before the buttons read it. BtnCotacoes is hidden whatever the
    // switches say.
    switches_ = applyFeatureSwitches(*this, developmentMode());
    buttons_.value(QStringLiteral("btnConsultaOnline"))->setVisible(switches_.stockButton);
    buttons_.value(QStringLiteral("BtnProposta"))->setVisible(switches_.usaProposta);
    buttons_.value(QStringLiteral("BtnReservas"))->setVisible(lConsultaOnLine);
    buttons_.value(QStringLiteral("oBtnBmp5"))->setVisible(!lNaoUsaSolicitacao);
    buttons_.value(QStringLiteral("oBtnBmp6"))->setVisible(!lNaoUsaSolicitacao);
    infoPanel_->setVisible(!lNaoUsaSolicitacao);
    entries_.value(QStringLiteral("mSolicitacoes"))->setEnabled(!lNaoUsaSolicitacao);
    buttons_.value(QStringLiteral("BtnCotacoes"))->hide();
}

// Answers true at once for the first store without a valid statement date, and false when there
// are no stores. Otherwise the last store's pass decides. Extrato counts as recent when its date
// is today and its time parses as hh:mm:ss and lies under 600 seconds before now. For example,
// 10:00:00 against 10:09:59 gives 599, which is recent. A recent statement still needs fetching
// when VKCONTROL() answers true.
bool TMenuPrincipal::TemQueAtualizarExtratos()
{
    bool answer = false;
    for (const ShellTables::Store &store : tables_->stores()) {
        if (!store.exdata.isValid())
            return true;
        const QDateTime now = clock::now();
        const QTime last = QTime::fromString(Extrato.Hora.trimmed(), QStringLiteral("hh:mm:ss"));
        const bool recent = Extrato.Data == now.date() && last.isValid() && !Extrato.Hora.trimmed().isEmpty()
                            && last.secsTo(now.time()) < 600;
        answer = !(recent && !VKCONTROL());
    }
    return answer;
}

// In online mode with a topic, only that topic is refreshed. Otherwise statements are downloaded
// (option 3) only when TemQueAtualizarExtratos asks for it. Answers false once LimpandoBD is set,
// so callers open nothing.
bool TMenuPrincipal::CheckAtualizacao(const QString &topic)
{
    if (lConsultaOnLine && !topic.isEmpty())
        AtualizaDadosOnLine(topic);
    else if (TemQueAtualizarExtratos())
        AcionaOpcao(3);
    return !LimpandoBD;
}

void TMenuPrincipal::openConsultation(const QString &className, const QString &topic)
{
    if (CheckAtualizacao(topic))
        openWindow(className);
}

// Only option 1's outcome is passed on; every other option answers true, so the caller carries on.
bool TMenuPrincipal::AcionaOpcao(int option)
{
    // Without the download window nothing is fetched; the consultation still opens.
    if (!services_.downloadAndImport)
        return option != 1;
    const bool result = runDownload(option);
    return option == 1 ? result : true;
}

bool TMenuPrincipal::runDownload(int option)
{
    const bool result = services_.downloadAndImport(*this, option);
    // OnStatus is cleared and both panels are redrawn whatever the download answered.
    OnStatus = nullptr;
    refreshStatementGrid();
    refreshAgendaPanel();
    return result;
}

bool TMenuPrincipal::AtualizaDadosOnLine(const QString &topic)
{
    if (!services_.refreshOnline)
        return false;
    const bool done = services_.refreshOnline(*this, topic);
    // What came before a failure is kept in the tables: the panels show it either way.
    refreshStatementGrid();
    refreshAgendaPanel();
    // The agenda topic also reloads LoadEdital after the panels.
    if (topic == QLatin1String("ATUALIZAPAUTA"))
        LoadEdital();
    return done;
}

void TMenuPrincipal::Solicitacao()
{
    // An online agenda is refreshed at most once per run. An offline agenda whose end date has
    // passed triggers a download (option 1). jaAvisou is set only when that download succeeds, so
    // a failed one is tried again on the next request.
    if (lPautaOnline) {
        if (!agendaRefreshedThisRun_) {
            agendaRefreshedThisRun_ = true;
            AtualizaDadosOnLine(QStringLiteral("ATUALIZAPAUTA"));
        }
    } else if (const auto agenda = tables_->newestAgenda();
               agenda && agenda->datafim.isValid() && agenda->datafim < clock::today() && !jaAvisou) {
        if (AcionaOpcao(1))
            jaAvisou = true;
    }
    // A live update started during the refresh sets LimpandoBD; the window then stays closed.
    if (LimpandoBD)
        return;
    openWindow(QStringLiteral("TSolicitacao"));
}

void TMenuPrincipal::LiveUpdate()
{
    if (!services_.liveUpdate) {
        MsgInfo(kNotYet, kTitle);
        return;
    }
    // Atualizando stays true when the update succeeds, because the program is closing.
    Atualizando = true;
    if (services_.liveUpdate(*this)) {
        LimpandoBD = true; // the program is being replaced: close without questions
        return;
    }
    Atualizando = false;
}

// Answers 0 when no history comes back, nothing is newer, or no dialog service is wired. Forced
// news (force >= 1) is shown without a choice, and the result is 1 whatever LiveUpdate does.
// Otherwise the user must answer 1, and the result is 1 only if LiveUpdate set LimpandoBD.
int TMenuPrincipal::VeSeTemAtualizacao()
{
    const QByteArray history = services_.fetchVersionHistory ? services_.fetchVersionHistory(*this) : QByteArray();
    if (history.isEmpty())
        return 0;
    const VersionNews news = readVersionHistory(history, Application().cVersion);
    for (const QString &line : news.unreadable)
        debugLog(QStringLiteral("Versão Net: ") + line + QStringLiteral(" não pode ser lida"));
    if (!news.newer)
        debugLog(QStringLiteral("Nao precisa atualizar"));
    if (!news.newer || !services_.showUpdateCheck)
        return 0;
    if (news.force >= 1) {
        services_.showUpdateCheck(*this, news.text, true);
        LiveUpdate();
        return 1;
    }
    if (services_.showUpdateCheck(*this, news.text, false) != 1)
        return 0;
    LiveUpdate();
    return LimpandoBD ? 1 : 0;
}

// The history is read from the file at that path, and an unopenable file gives 0. With ask false,
// only forced news leads to an update. Answers 1 whenever LiveUpdate was started, even if it did
// not succeed.
int TMenuPrincipal::VESEEOBRIGATORIOATUALIZAR(const QString &history, bool ask)
{
    QFile file(history);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const VersionNews news = readVersionHistory(file.readAll(), Application().cVersion);
    if (!news.newer || !services_.showUpdateCheck)
        return 0;
    if (news.force >= 1)
        services_.showUpdateCheck(*this, news.text, true);
    else if (!ask || services_.showUpdateCheck(*this, news.text, false) != 1)
        return 0;
    LiveUpdate();
    return 1;
}

// Old requests are shown only when the newest agenda has expired and unsent requests remain.
void TMenuPrincipal::VeSeTemPedidosAntigos()
{
    const auto agenda = tables_->newestAgenda();
    if (agenda && agenda->datafim.isValid() && agenda->datafim < clock::today() && tables_->hasUnsentRequests())
        openWindow(QStringLiteral("TMostraSolicitacoesAntigas"));
}

void TMenuPrincipal::MostraCancelados()
{
    if (tables_->hasCancelledBills())
        openWindow(QStringLiteral("TFmMostraCancelados"));
}

// The grid stays hidden after a successful wipe and is redrawn and shown again after a refusal or
// failure. Answers true only when the wipe succeeded; the window closes only if close is set.
bool TMenuPrincipal::LimpaBD(bool ask, bool close)
{
    if (!services_.deleteDatabase) {
        if (ask)
            MsgInfo(kNotYet, kTitle);
        return false;
    }
    statementGrid_->hide();
    // An open cursor keeps its table busy and the wipe would delete nothing.
    DS->workAreas().closeAll();
    if (!services_.deleteDatabase(*this, ask)) {
        refreshStatementGrid();
        statementGrid_->show();
        return false;
    }
    if (ask)
        MsgInfo(QStringLiteral("O programa será fechado para que na próxima inicialização recrie todos os "
                               "arquivos que foram apagados."),
                kTitle);
    if (close)
        this->close();
    return true;
}

void TMenuPrincipal::PegaArquivo()
{
    if (!MsgNoYes(QStringLiteral("Use esta opção caso o programa não esteja conseguindo conectar ao nosso servidor "
                                 "para atualizar o Banco de dados.\r\n\r\nTem certeza que deseja atualizar o "
                                 "arquivo de Logins?"),
                  kTitle))
        return;
    // When AtualizaXPZ succeeds, nothing more is needed; the browser is opened only after it
    // fails.
    if (AtualizaXPZ(Application()))
        return;
    // The user can still save the file from the browser into the program folder.
    QDesktopServices::openUrl(QUrl(Application().siteAddress() + QStringLiteral("/login.xpz")));
}

void TMenuPrincipal::OcultaCTL()
{
    findChild<QWidget *>(QStringLiteral("oToolBand"))->hide();
    findChild<QWidget *>(QStringLiteral("Splitter1"))->hide();
}

void TMenuPrincipal::MostraCTL()
{
    findChild<QWidget *>(QStringLiteral("oToolBand"))->show();
    findChild<QWidget *>(QStringLiteral("Splitter1"))->show();
}

void TMenuPrincipal::ConsultaPorProduto() { openConsultation(QStringLiteral("TConsultaPorProduto"), QString()); }

// The grid is redrawn with the dates cleared before the service check, so this happens even when
// no download follows.
void TMenuPrincipal::forceStatementDownload()
{
    tables_->clearStatementDates();
    refreshStatementGrid();
    if (!services_.downloadAndImport) {
        MsgInfo(kNotYet, kTitle);
        return;
    }
    // The download window tells its failures; what each store has now is said here.
    if (!runDownload(3))
        return;
    // Each store's line shows its statement date and time, or says that the central has none for
    // it.
    QStringList lines{QStringLiteral("Extratos baixados novamente.")};
    for (const auto &store : tables_->stores())
        lines << store.fantasia.trimmed() + QStringLiteral(": ")
                     + (store.exdata.isValid() ? QStringLiteral("extrato de ") + store.exdata.toString(QStringLiteral("dd/MM/yyyy"))
                                                     + u' ' + store.exhora.trimmed()
                                               : QStringLiteral("a central não tem extrato desta loja"));
    MsgInfo(lines.join(QStringLiteral("\r\n")), kTitle);
}

void TMenuPrincipal::forceAgendaDownload()
{
    // The service needed depends on the mode: online refresh for an online agenda, the download
    // window otherwise.
    if (lPautaOnline ? !services_.refreshOnline : !services_.downloadAndImport) {
        MsgInfo(kNotYet, kTitle);
        return;
    }
    if (!lPautaOnline) {
        // The download window tells its failures; what it brought is said here.
        if (!AcionaOpcao(1))
            return;
    } else if (!AtualizaDadosOnLine(QStringLiteral("ATUALIZAPAUTA"))) {
        // The refresh runs in its waiting window; its outcome is said once it closes.
        return; // the refresh told why
    }
    // The report names the newest agenda after the refresh, or says that none is in force.
    const auto agenda = tables_->newestAgenda();
    MsgInfo(agenda ? QStringLiteral("A pauta foi atualizada: ") + agenda->descri.trimmed() + QStringLiteral(", válida até ")
                         + agenda->datafim.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(".")
                   : QStringLiteral("A central não tem pauta em vigor."),
            kTitle);
}

} // namespace tivra
