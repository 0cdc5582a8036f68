#pragma once
#include <QByteArray>
#include <QString>

// One HTTP(S) GET through libcurl on a worker thread, waited for with a local event loop so the
// windows keep painting. HTTPS is used when the address asks for it, certificates checked.
namespace tivra {

class TCFGInternet;

struct HttpFetch
{
    enum class Status {
        Ok,
        NoConnection, // name, connection or TLS handshake failed
        NotServed,    // the server answered with an error status
        Incomplete,   // fewer bytes than announced, or the transfer broke off
    };
    Status status = Status::NoConnection;
    QByteArray body;
    long httpCode = 0;
    int code = 0;        // the CURLcode of a failure
    QString error;       // a failure in the user's words, with the address and what to check
    QString libraryText; // a failure as libcurl words it, for the error log
    bool ok() const { return status == Status::Ok; }
};

HttpFetch httpGet(const QString &url, const TCFGInternet &settings, int timeoutMs = 60000);

} // namespace tivra
