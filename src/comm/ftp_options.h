#pragma once
#include <QString>

// Where and how the FTP client connects. The server directory gives host, login, password and
// folder; the application INI file gives the rest in its [Internet] section:
//   FtpPort   the server's port (the directory carries none), default 21
//   FtpTLS    "Sim": explicit FTPS (AUTH TLS) with the server certificate checked; never
//             falls back to plain FTP
//   FtpCAFile a file of trusted certificates to check it with instead of the system's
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
    bool tls = false;
    QString caFile;
    // Access type of the Internet settings: 2 direct, 3 through `proxy` (with `proxyBypass`),
    // otherwise the system's proxy settings.
    int accessType = 1;
    QString proxy;
    QString proxyBypass;
    int timeoutMs = 30000;

    // Mode and proxy from the Internet settings; port, TLS and trusted certificates from the INI.
    void applySettings(const TCFGInternet &internet, const IniFile &ini);
};

} // namespace tivra
