#pragma once
#include "comm/outcome.h"

#include <QString>

#include <functional>

// Moves one whole file over an open FTP session with progress and cancel, telling the user what
// went wrong through `notice`. Used by the downloads, the database upload and the live update.
namespace tivra {

class FtpClient;

class TFtpFile
{
public:
    explicit TFtpFile(FtpClient *ftp = nullptr) : oFtp(ftp) {}

    FtpClient *oFtp;
    int Handle = 0;      // 1 while a transfer runs
    qint64 nLen = 0;     // bytes moved so far
    int nBuffer = 4096;  // kept for callers; libcurl chooses its own blocks
    std::function<void(qint64 done)> bOnGet;
    std::function<void(qint64 done, qint64 total)> bOnSend;
    std::function<bool()> bOnCancel; // true asks to stop
    NoticeSink notice;

    // True only when the whole file arrived; otherwise nothing is left at `local`.
    // `expectedSize` above 0 (the listed size) must match.
    bool Get(const QString &remote, const QString &local, qint64 expectedSize = 0);
    // True only when the server holds the whole file.
    bool Send(const QString &local, const QString &remote, bool showErrors = true);
};

} // namespace tivra
