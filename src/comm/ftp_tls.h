#pragma once
#include <QByteArray>
#include <QString>

#include <curl/curl.h>

// Explicit FTPS for the FTP session: TLS whenever the server offers it, with the server's
// certificate checked, and demanded (never a plain login) when the settings ask for it, when
// the host has spoken TLS before, or once the session itself has.
namespace tivra {

struct FtpOptions;

class FtpTlsGuard
{
public:
    // Sets the TLS options of one command on the handle, and follows its control connection.
    void setUp(CURL *curl, const FtpOptions &options, const QByteArray &caFile);
    // Whether TLS is demanded rather than tried.
    bool demanded(const FtpOptions &options) const;
    // A login of this session went over TLS.
    bool secured() const { return secured_; }
    // The user's words for a TLS failure of a command that ended with `code`; empty when the
    // failure has nothing to do with TLS.
    QString failureText(CURLcode code, const FtpOptions &options, const QString &detail) const;

private:
    static int watch(CURL *, curl_infotype type, char *data, size_t size, void *self);

    bool authAsked_ = false;    // the last command sent was AUTH
    bool authAccepted_ = false; // the server agreed to AUTH on the current connection
    bool secured_ = false;
};

} // namespace tivra
