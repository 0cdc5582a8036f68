#include "comm/ftp_tls.h"

#include "comm/ftp_options.h"

#include <cstring>

namespace tivra {

namespace {

bool startsWith(const char *data, size_t size, const char *prefix)
{
    const size_t length = std::strlen(prefix);
    return size >= length && qstrnicmp(data, prefix, length) == 0;
}

} // namespace

bool FtpTlsGuard::demanded(const FtpOptions &options) const
{
    return options.tls || options.tlsSeen || secured_;
}

void FtpTlsGuard::setUp(CURL *curl, const FtpOptions &options, const QByteArray &caFile)
{
    // With "try", a server that answers AUTH gets TLS; one that refuses it gets a plain session.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(demanded(options) ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    // libcurl tells nothing after an FTP command about whether its login went over TLS; its
    // debug feed shows the commands: AUTH accepted on a connection, then USER on it.
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &FtpTlsGuard::watch);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
}

int FtpTlsGuard::watch(CURL *, curl_infotype type, char *data, size_t size, void *self)
{
    auto *guard = static_cast<FtpTlsGuard *>(self);
    if (type == CURLINFO_HEADER_OUT) {
        // Every new connection starts with AUTH: what was agreed on an earlier one does not count.
        guard->authAsked_ = startsWith(data, size, "AUTH ");
        if (guard->authAsked_)
            guard->authAccepted_ = false;
        else if (startsWith(data, size, "USER ") && guard->authAccepted_)
            guard->secured_ = true;
    } else if (type == CURLINFO_HEADER_IN && guard->authAsked_) {
        guard->authAccepted_ = startsWith(data, size, "234") || startsWith(data, size, "334");
        guard->authAsked_ = false;
    }
    return 0;
}

QString FtpTlsGuard::failureText(CURLcode code, const FtpOptions &options, const QString &detail) const
{
    switch (code) {
    case CURLE_USE_SSL_FAILED:
        if (options.tls)
            return QStringLiteral("O servidor %1 não ofereceu conexão segura (TLS), exigida pela "
                                  "configuração FtpTLS=Sim da seção [Internet]. A senha não foi enviada.")
                .arg(options.host);
        return QStringLiteral("O servidor %1 já usou conexão segura (TLS) e agora só aceita conexão sem "
                              "proteção. Por segurança a conexão foi recusada e a senha não foi enviada. "
                              "Avise o suporte da central antes de tentar novamente.")
            .arg(options.host);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("O certificado de segurança do servidor %1 não pôde ser verificado (%2), e "
                              "a conexão foi recusada. Confira a data e a hora deste computador e o arquivo "
                              "de certificados indicado em FtpCAFile, na seção [Internet].")
            .arg(options.host, detail);
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("Não foi possível estabelecer conexão segura (TLS) com o servidor %1 (%2).")
            .arg(options.host, detail);
    default:
        return {};
    }
}

} // namespace tivra
