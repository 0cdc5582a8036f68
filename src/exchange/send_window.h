#pragma once
#include "base/notice.h"
#include "comm/order_batch.h"

#include <QDialog>

#include <functional>

class QLabel;

// The send window: turns every unsent request of the installation into order files and
// delivers them, through the central's server for centrals with the online agenda, otherwise
// through the FTP exchange area with the e-mail route as a fallback.
namespace tivra {

class MainForm;

// Delivery through the central's server; the result, and whether its gate was closed. The
// route marks the requests it delivered (markRequestsSent) and deletes their files.
// `tell` takes what went wrong, to be told with the send's outcome in one message.
using ServerSendRoute =
    std::function<bool(MainForm &, const QList<OrderBatchFile> &, bool &gateClosed, const NoticeSink &tell)>;
// The store's purchase limit asked of the central's server; true when the request may go.
using PurchaseLimitCheck = std::function<bool(MainForm &, const QString &store, double total, const NoticeSink &tell)>;

// The routes of the centrals with the online agenda. Empty server route: not available (a send
// for such a central says so and leaves its requests unsent); empty check: no limit is checked.
struct SendRoutes
{
    ServerSendRoute send;
    PurchaseLimitCheck limit;
};
// Through the central's server (exchange/send_server.h): what the program sends by.
SendRoutes centralServerRoutes();

class TEnviaSol : public QDialog
{
public:
    explicit TEnviaSol(MainForm &main, QWidget *parent = nullptr,
                       const SendRoutes &routes = centralServerRoutes());

    // Development machines send over FTP only to the test central. Empty: never development.
    std::function<bool()> developmentMode;

    // Shows the window, sends and closes it; answers lEnviou.
    bool Executa();

    bool GeraArquivos();
    bool EnviaArquivos();
    void Status(const QString &text);

    bool lEnviou = false;
    bool PorteiraFechada = false;
    bool Abertos = false;
    OrderBatch batch;

private:
    // Asks the central about order files whose rename was not confirmed; how many it holds.
    int settleFilesInFlight();
    bool enviaPorFTP();
    bool enviaPorEmail();

    // The failures' own words, said once: in the e-mail question or with the send's outcome.
    QString takeCauses();

    MainForm &main_;
    SendRoutes routes_;
    QLabel *status_ = nullptr;
    QStringList causes_;
    bool mailNotSetUp_ = false;
};

// Sends the unsent requests from a window by the route the central takes.
bool sendUnsentRequests(MainForm &main, QWidget *parent = nullptr, const SendRoutes &routes = centralServerRoutes());

// The one way the windows send: the request entry's "Gravar e Enviar", the follow-up's "send
// again", the online list and the main window's menu. A sender put in Services::requestSender
// (tests) takes the place of the routes; without a main window nothing is sent.
bool sendRequests(MainForm *main, QWidget *parent);

// At start: asks the central about order files a send left unconfirmed (its end never seen)
// and marks sent the requests it holds; how many files it holds. Files still in doubt wait for
// the next send, which asks again before anything goes.
int settleUnconfirmedSends(MainForm &main);

} // namespace tivra
