#pragma once
#include "comm/ftp_listing.h"

#include <QList>
#include <QString>

#include <functional>

namespace tivra::db {
class Connection;
}

// Option 3 of the download window: the statement download, inside the run's FTP session, and
// the import of what it fetched. One object per run: the files the download fetched wait in it
// for the import.
namespace tivra {

class MainForm;
class TFtpExchange;

class StatementSteps
{
public:
    StatementSteps(MainForm &main, db::Connection &database);

    // What the import shows on the window that runs it: the title of the page, the files and the
    // lines done, and whether the user lets it go on (asked every few hundred lines).
    std::function<void(const QString &title)> pageTitle;
    std::function<void(int done, int total)> fileProgress;
    std::function<void(int done, int total)> lineProgress;
    std::function<bool()> keepGoing;

    // Fetches into the import folder; false when the run failed. Null exchange: no session.
    bool download(TFtpExchange *exchange);
    // Imports what download() fetched; false when an import failed.
    bool import();

    const QList<FtpEntry> &fetched() const { return fetched_; }

private:
    MainForm &main_;
    db::Connection &database_;
    QList<FtpEntry> fetched_;
};

} // namespace tivra
