#include "exchange/send_window.h"

#include "dialogs/dialog_owner.h"

#include "base/diagnostics.h"
#include "base/dialogs.h"
#include "base/main_form.h"
#include "base/pastas.h"
#include "base/services.h"
#include "comm/ftp_exchange.h"
#include "comm/no_central.h"
#include "comm/order_in_flight.h"
#include "comm/smtp_mail.h"
#include "data/data_source.h"
#include "data/db/database.h"
#include "exchange/ftp_session_view.h"
#include "exchange/notices.h"
#include "exchange/send_ftp.h"
#include "exchange/send_mail.h"
#include "exchange/send_server.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace tivra {

namespace {

const QString kNoServerRoute =
    QStringLiteral("O envio pelo servidor da central não está disponível nesta versão.\r\n"
                   "As solicitações continuam gravadas como não enviadas; para enviá-las agora, "
                   "fale com a Central de Compras.");

} // namespace

SendRoutes centralServerRoutes() { return {EnviaPeloVIRIVAverov, consultaLimiteCompra}; }

TEnviaSol::TEnviaSol(MainForm &main, QWidget *parent, const SendRoutes &routes)
    : QDialog(parent), main_(main), routes_(routes)
{
    setObjectName(QStringLiteral("TEnviaSol"));
    setWindowTitle(QStringLiteral("Enviando Solicitação de Compra à Associação"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Status"), this));
    status_ = new QLabel(QStringLiteral("Conectando ao servidor"), this);
    status_->setObjectName(QStringLiteral("status"));
    layout->addWidget(status_);
    auto *animation = new QProgressBar(this);
    animation->setRange(0, 0); // runs while the window waits
    layout->addWidget(animation);
    // The title whole beside the title bar's buttons.
    setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + 140);
    Abertos = main_.ADS() != nullptr;
    // What the batch finds (a store not registered, a file that failed its read-back) is told
    // with the send's outcome, as one message.
    batch.notice = [this](const Notice &n) { causes_ << n.text; };
    if (main_.lPautaOnline && routes_.limit) {
        // What the check tells is told with the send's outcome, as one message.
        batch.AVALIALIMITE = [this, limit = routes_.limit](const QString &store, double total) {
            return limit(main_, store, total, [this](const Notice &n) { causes_ << n.text; });
        };
    }
}

void TEnviaSol::Status(const QString &text)
{
    status_->setText(text);
    QCoreApplication::processEvents();
}

bool TEnviaSol::GeraArquivos()
{
    const QString folder = PATHEXPORT();
    return ensureFolder(folder) && batch.GeraArquivos(main_.ADS()->connection(), folder, VERSAOATUAL());
}

bool TEnviaSol::enviaPorFTP()
{
    TFtpExchange ftp(main_);
    showOnMainWindow(ftp, main_);
    // The connection's failures are told with the send's outcome, not each in a box of its own.
    ftp.notice = [this](const Notice &n) { causes_ << n.text; };
    SendByFtp sender(ftp, main_.ADS()->connection());
    sender.developmentMode = developmentMode;
    bool result = sender.enviaPorFTP(batch.aFiles);
    causes_ << sender.failures;
    PorteiraFechada = sender.PorteiraFechada;
    const bool fileLeft = std::any_of(batch.aFiles.cbegin(), batch.aFiles.cend(),
                                      [](const OrderBatchFile &f) { return QFile::exists(f.path); });
    // E-mail is offered only where an account is set up to send it.
    const bool mailWouldHelp = !result && !PorteiraFechada && !sender.blocked && fileLeft;
    const bool mailReady = SmtpAccount::fromSettings(main_.oIni()).isSet();
    mailNotSetUp_ = mailWouldHelp && !mailReady;
    if (mailWouldHelp && mailReady
        && MsgYesNo(takeCauses()
                    + QStringLiteral("Não foi possível enviar o pedido por FTP quer tentar enviá-lo por e-mail?")))
        result = enviaPorEmail();
    return result;
}

QString TEnviaSol::takeCauses()
{
    causes_.removeDuplicates();
    const QString text = causes_.isEmpty() ? QString() : causes_.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n");
    causes_.clear();
    return text;
}

bool TEnviaSol::enviaPorEmail()
{
    SendByMail mail(SmtpAccount::fromSettings(main_.oIni()), main_.cID, centralOrderMailbox(main_.oIni(), main_.cID));
    mail.status = [this](const QString &text) { Status(text); };
    mail.tell = [this](const Notice &n) { causes_ << n.text; };
    QList<bool> attached;
    if (!mail.EnviaPorMAPI(batch.aFiles, attached))
        return false;
    QList<qint64> recnos;
    for (qsizetype i = 0; i < batch.aFiles.size(); ++i)
        if (attached.at(i)) {
            recnos += batch.aFiles.at(i).recnos();
            QFile::remove(batch.aFiles.at(i).path);
        }
    if (!markRequestsSent(main_.ADS()->connection(), recnos))
        causes_ << QStringLiteral("O pedido foi enviado, mas não foi possível marcar as solicitações como enviadas:\r\n")
                       + main_.ADS()->connection().lastError().message;
    return true;
}

bool TEnviaSol::EnviaArquivos()
{
    auto previousStatus = main_.OnStatus;
    // The transfer texts show here while the main window's own status line keeps them too.
    main_.OnStatus = [this, previousStatus](const QString &text, bool newLine) {
        Status(text);
        if (previousStatus)
            previousStatus(text, newLine);
    };
    main_.EnviandoSolicitacao = true;
    // Tests alter a file here (Services::Tests::afterOrderFilesWritten).
    if (const auto &hook = services().tests.afterOrderFilesWritten)
        hook();
    // One read-back guards every route.
    const bool allRead = batch.readBack();
    bool result = false;
    if (!batch.aFiles.isEmpty()) {
        if (main_.lPautaOnline) {
            if (routes_.send)
                result = routes_.send(main_, batch.aFiles, PorteiraFechada,
                                      [this](const Notice &n) { causes_ << n.text; });
        } else {
            result = enviaPorFTP();
        }
    }
    result = result && allRead;
    main_.EnviandoSolicitacao = false;
    main_.OnStatus = previousStatus;
    return result;
}

namespace {

// Where a clerk finds a request that did not go, to send it again.
const QString kWhereToSendAgain =
    QStringLiteral("\r\n\r\nA solicitação ficou gravada como \"Pendente\". Para enviá-la depois, clique em "
                   "\"Consulta Solicitações\" na tela principal, escolha a solicitação e clique em \"Enviar\".");

const QString kInDoubt = QStringLiteral("Não foi possível confirmar se a Central recebeu pedidos enviados anteriormente.\r\n"
                                         "As solicitações desses pedidos só serão enviadas depois dessa conferência; "
                                         "tente enviar novamente mais tarde.");

// Asks the central about the order files whose rename was not confirmed; how many it holds.
// With `tell`, everything the check learns (the connection's failures, the central's own texts,
// a check left in doubt) goes there; without, the connection's and the central's show as usual
// and a doubt is not told.
int settleFilesInFlight(MainForm &main, const NoticeSink &tell)
{
    if (!main.ADS())
        return 0;
    db::Connection &connection = main.ADS()->connection();
    if (filesInFlight(connection).isEmpty())
        return 0;
    if (main.lPautaOnline) {
        bool settled = false;
        const int confirmed = settleServerInFlight(main, settled, tell);
        if (!settled)
            report(tell, Notice::Kind::Alert, kInDoubt);
        return confirmed;
    }
    const bool sending = main.EnviandoSolicitacao;
    main.EnviandoSolicitacao = true; // no update check on this connection
    TFtpExchange ftp(main);
    showOnMainWindow(ftp, main);
    if (tell)
        ftp.notice = tell;
    ftp.Status(QStringLiteral("Conferindo os pedidos enviados anteriormente"));
    int confirmed = 0;
    bool settled = false;
    if (ftp.FTPConecta()) {
        settled = settleInFlight(ftp, connection, PATHEXPORT(), confirmed);
        ftp.FTPDesconecta();
    }
    main.EnviandoSolicitacao = sending;
    if (!settled)
        report(tell, Notice::Kind::Alert, kInDoubt);
    return confirmed;
}

} // namespace

int TEnviaSol::settleFilesInFlight()
{
    if (!main_.ADS() || filesInFlight(main_.ADS()->connection()).isEmpty())
        return 0;
    Status(QStringLiteral("Conferindo os pedidos enviados anteriormente"));
    // Told with the send's outcome, as one message.
    return tivra::settleFilesInFlight(main_, [this](const Notice &n) { causes_ << n.text; });
}

int settleUnconfirmedSends(MainForm &main) { return settleFilesInFlight(main, nullptr); }

bool TEnviaSol::Executa()
{
    // The outcome opens over the window the send was asked from.
    const DialogOwner owner(parentWidget());
    if (!Abertos) {
        // The callers leave the telling to the send: say it here too.
        MsgStop(QStringLiteral("Não foi possível enviar a solicitação agora\r\nTente enviá-la novamente mais tarde!")
                + kWhereToSendAgain);
        return false;
    }
    if (main_.cID == QLatin1String("XXX")) {
        // Nothing can go anywhere: no order file is made.
        MsgStop(noCentralMessage());
        return false;
    }
    show();
    if (main_.lPautaOnline && !routes_.send) {
        // Nothing is written or sent: the requests wait, unsent, for that route.
        MsgStop(kNoServerRoute);
        close();
        return false;
    }
    const int confirmed = settleFilesInFlight();
    Status(QStringLiteral("Gerando registros para envio"));
    if (!GeraArquivos()) {
        // Why no file could be written, with whatever the check before it found (a folder that
        // could not be made has said so already).
        QString why = takeCauses();
        while (why.endsWith(QLatin1String("\r\n")))
            why.chop(2);
        if (!why.isEmpty())
            MsgStop(why);
    } else {
        // Only files the central was found to hold: they count as this send's.
        lEnviou = batch.aFiles.isEmpty() && confirmed > 0 ? true : EnviaArquivos();
        close(); // its work is done: the outcome is told over the window below it
        if (lEnviou) {
            MsgInfo(takeCauses() + QStringLiteral("Solicitação enviada com êxito!"));
        } else {
            batch.removeFiles();
            if (PorteiraFechada)
                MsgAlert(takeCauses() + QStringLiteral("Atenção: A porteira está fechada, não é possível passar pedido nesse momento\r\n"
                                        "Na dúvida ligue para a Central de Compras."));
            else
                MsgStop(takeCauses()
                        + QStringLiteral("Não foi possível enviar a solicitação agora\r\nTente enviá-la novamente mais tarde!")
                        + kWhereToSendAgain
                        + (mailNotSetUp_ ? QStringLiteral("\r\n\r\nPara enviar por e-mail quando a central não puder ser "
                                                          "alcançada, configure a conta em Utilitários, \"Configurar "
                                                          "conta de e-mail\".")
                                         : QString()));
        }
    }
    close();
    return lEnviou;
}

bool sendUnsentRequests(MainForm &main, QWidget *parent, const SendRoutes &routes)
{
    TEnviaSol window(main, parent ? parent : main.window(), routes);
    return window.Executa();
}

bool sendRequests(MainForm *main, QWidget *parent)
{
    if (const auto &sender = services().requestSender)
        return sender(parent);
    return main && sendUnsentRequests(*main, parent);
}

} // namespace tivra
