#pragma once
#include <QByteArray>
#include <QString>

#include <functional>

// One HTTPS GET streamed into a file through libcurl on a worker thread, waited for with a local
// event loop so that the windows keep painting and a cancel button can be pressed. Only HTTPS,
// with the server's certificate checked; redirects stay on HTTPS.
namespace tivra {

class TCFGInternet;

struct HttpDownloadOptions
{
    // Extra trusted certificates (a PEM file); empty: the system's.
    QByteArray caFile;
    // Bytes received and bytes announced (0 when the server announced none); on the GUI thread.
    std::function<void(qint64 received, qint64 announced)> progress;
    // Asked on the GUI thread while the transfer runs; true stops it.
    std::function<bool()> cancelled;
    int connectTimeoutMs = 20000;
    // A transfer that moves nothing for this long is given up.
    int stallTimeoutMs = 60000;
};

struct HttpDownload
{
    enum class Status {
        Ok,
        NotSecure,    // the address is not https
        NoConnection, // name, connection or TLS handshake failed
        NotServed,    // the server answered with a status other than 2xx
        Incomplete,   // fewer bytes than announced, or the transfer broke off
        Cancelled,
        NotWritten,   // the local file could not be created or written
    };
    Status status = Status::NoConnection;
    long httpCode = 0;
    qint64 announced = -1; // Content-Length, -1 when the server sent none
    qint64 received = 0;
    int code = 0;          // the CURLcode of a failure
    QString error;         // a failure in the user's words, with the address
    QString libraryText;   // a failure as libcurl words it, for the error log
    bool ok() const { return status == Status::Ok; }
};

// Writes the body into `file` (created anew; what was there is replaced). After a failure the
// file holds what arrived.
HttpDownload httpDownload(const QString &url, const TCFGInternet &settings, const QString &file,
                          const HttpDownloadOptions &options = {});

} // namespace tivra
