#pragma once
#include <QString>

// Where and how the FTP client connects. The server directory gives host, login, password and
// folder; the application INI file gives the rest in its [Internet] section:
//   FtpPort   the server's port (the directory carries none), default 21
//   FtpTLS    "Sim": a server that does not offer explicit FTPS (AUTH TLS) is refused.
//             Without it TLS is still used whenever the server offers it.
//   FtpCAFile a file of trusted certificates to check the server's with, instead of the system's
//   FtpTLSHosts the hosts that have spoken TLS (blank-separated, kept by the program): a later
//             plain session with them is refused, so TLS cannot be stripped without notice
namespace tivra {

class IniFile;
class TCFGInternet;

struct FtpOptions
{
    QString host;
    int port = 21;
    QString user;
    QString password; // never logged or shown
    bool passive = false;
    bool tls = false;     // TLS demanded by the settings
    bool tlsSeen = false; // the host has spoken TLS before: demanded too
    QString caFile;
    // Access type of the Internet settings: 2 direct, 3 through `proxy` (with `proxyBypass`),
    // otherwise the system's proxy settings.
    int accessType = 1;
    QString proxy;
    QString proxyBypass;
    int timeoutMs = 30000;

    // Mode and proxy from the Internet settings; port, TLS and trusted certificates from the INI.
    void applySettings(const TCFGInternet &internet, const IniFile &ini);

    // Whether `host` is among the hosts that have spoken TLS; the caller saves after remembering.
    static bool hasSpokenTls(const IniFile &ini, const QString &host);
    static void rememberTls(IniFile &ini, const QString &host);
};

} // namespace tivra
