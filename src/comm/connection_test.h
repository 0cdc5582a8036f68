#pragma once
#include "comm/ftp_options.h"

#include <QString>

#include <functional>

namespace tivra {

// The connection test of the Internet settings: five steps from opening a session to a file
// sent to the FTP server and fetched back, each outcome a line told to `say` (`clear` empties
// what was told). True when every step passed. It leaves TESTE.LOG on the server and TESTE.LOG
// and TESTE1.LOG in `folder`, overwritten by the next run.
struct ConnectionTest
{
    FtpOptions server;
    // The server directory entry the server came from ("TIVRA", or "TIV" for the central's own);
    // named when it gave no address.
    QString entry;
    // The central's own server was asked for ("Testa no servidor próprio" ticked).
    bool ownServer = false;
    QString folder;
    std::function<void(const QString &line)> say;
    std::function<void()> clear;

    bool run();
};

} // namespace tivra
