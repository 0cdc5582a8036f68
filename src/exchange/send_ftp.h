#pragma once
#include "comm/order_batch.h"

#include <functional>

namespace tivra::db {
class Connection;
}

// Delivers a batch of order files (already read back against their requests) through the
// central's FTP exchange area: nothing goes while a gate marker is there; each file is uploaded
// under ".ENV", checked by its size on the server and only then renamed to ".PED", which is when
// the central takes it. The requests of each file so renamed get status 1 at once, so a later
// failure never takes back what reached the central. A rename whose reply is lost is settled by
// looking for the ".PED" on the server (see order_in_flight.h).
namespace tivra {

class TFtpExchange;

class SendByFtp
{
public:
    SendByFtp(TFtpExchange &ftp, db::Connection &connection) : ftp_(ftp), conn_(connection) {}

    // Development machines send only to the test central "999".
    std::function<bool()> developmentMode;

    // enviaPorFTP: true when every file of the batch reached the central. Files sent, or
    // skipped for an unknown store, are deleted from the export folder; `sent` tells which.
    bool enviaPorFTP(const QList<OrderBatchFile> &files);

    bool PorteiraFechada = false;
    // Whether the development guard stopped the send (no e-mail is offered then).
    bool blocked = false;
    QList<bool> sent;
    // What the route learnt, in the user's words (why a file did not go, a file skipped, a mark
    // that failed): the window tells it once, with its outcome.
    QStringList failures;

private:
    bool gateClosed();
    bool sendFile(const OrderBatchFile &file);

    TFtpExchange &ftp_;
    db::Connection &conn_;
};

} // namespace tivra
