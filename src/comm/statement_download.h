#pragma once
#include "comm/ftp_listing.h"
#include "comm/outcome.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

namespace tivra::db {
class Connection;
}

// The download of the stores' statement files from the exchange area's "BD/" folder, inside an
// open FTP session: a store never stamped takes its first statement and then its second; a
// stamped store takes its second (or the first file of its code) only when it is newer than
// the stamp to the minute, or dated before February 2006, or when Ctrl is held.
namespace tivra {

class MainForm;
class TFtpExchange;

// Whether a listed statement is fetched for a store stamped with `exData` / `exHora`.
bool statementWanted(const FtpEntry &entry, const QDate &exData, const QString &exHora, bool ctrlHeld);

class TStatementDownload
{
public:
    TStatementDownload(MainForm &main, TFtpExchange &ftp, db::Connection &connection, QString importFolder);

    // Whether Ctrl is held now. Empty: never.
    std::function<bool()> ctrlHeld;

    // BuscaExtrato: fetches into the import folder and lists what came in aExtratos. Refused
    // when there is no store to fetch for (the notice says so) or a transfer failed.
    Outcome BuscaExtrato();

    QList<FtpEntry> aExtratos;
    bool Erro = false;

private:
    bool fetch(const FtpEntry &entry, const QString &statusText);

    MainForm &main_;
    TFtpExchange &ftp_;
    db::Connection &conn_;
    QString importFolder_;
};

} // namespace tivra
