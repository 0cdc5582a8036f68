#pragma once
#include "comm/outcome.h"

#include <QString>

#include <optional>

// Endpoints that do not come from the server directory's network entries: the connection text of
// the network's shared database and the name of the maker's registration server. Nothing secret
// is built in: the database's server and password are the installation's configuration.
namespace tivra {

// The ODBC connection text of the network database for a central, from the [ODBC] section of
// the settings file: DSN (server), Database, user and PWD (password). Database and user default
// to "dtbDemo"; server and password have no default. Only the centrals 001 to 004 have the
// database, except on a test installation of central 999 that carries the marker
// "c:\Notebqs.bqs"; any other code: an alert through `notice` and nothing.
// The network database's server as the settings give it (the text below is built from it).
struct NetworkDatabase
{
    QString server;
    int port = 0; // [ODBC] Porta; 0: the server's usual port
    QString database, user, password;
    QString caFile;          // [ODBC] CertificadoCA: the authority of the server's TLS certificate
    bool requireTls = false; // [ODBC] ExigeTLS
};
std::optional<NetworkDatabase> networkDatabase(const QString &central, const NoticeSink &notice,
                                               const QString &settingsFile = QStringLiteral(".\\TIV.INI"));
std::optional<QString> STRINGODBC(const QString &central, const NoticeSink &notice,
                                  const QString &settingsFile = QStringLiteral(".\\TIV.INI"));

// The trimmed DNS name of the server directory's registration system ("REG"); empty without a
// server directory.
QString BQSDNS();

} // namespace tivra
