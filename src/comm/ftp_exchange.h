#pragma once
#include "comm/ftp_client.h"
#include "comm/ftp_file.h"

#include <functional>
#include <memory>

// The main window's one FTP session with the central's exchange area. Its state (host, login,
// base path, whether a session is open, the status callback) lives in the main window's
// program-wide state; the transfer windows open the session at their start and close it at
// their end.
//
// Remote paths given to it are taken inside the central's exchange folder (PathTVS), unless
// they start with "/" or already with that folder.
namespace tivra {

class MainForm;

class TFtpExchange
{
public:
    explicit TFtpExchange(MainForm &main);
    ~TFtpExchange();

    // The main window's update check, run by the first connection of a run; a result above 0
    // means an update is pending and the connection is not made. Empty: no check.
    std::function<int()> VeSeTemAtualizacao;
    // What the user is told of the session and its transfers, in order; empty: nobody.
    NoticeSink notice;
    // What the user sees of a download: it begins (its listed size), goes on (bytes done) and
    // ends. Empty: nothing.
    std::function<void(qint64 size)> downloadStarted;
    std::function<void(qint64 done)> downloadProgress;
    std::function<void()> downloadEnded;

    bool FTPConecta();
    void FTPDesconecta();
    // Host, login, password and base path of the central from the server directory.
    void ConfiguraServidorFTP();
    QString PathTVS() const;
    QString Cod_Central() const;
    // The files of a folder matching a mask, e.g. "PRODUTOS/A*.ZIP" (letter case ignored);
    // empty when nothing matches or the folder cannot be listed.
    QList<FtpEntry> FTPLIST(const QString &mask);
    bool FTPGetFile(const QString &remote, const QString &local, qint64 size);
    bool FTPSendFile(const QString &local, const QString &remote);
    bool FtpRename(const QString &from, const QString &to);
    bool FTPCD(const QString &folder);
    void Status(const QString &text, bool newLine = true);

    FtpClient *oFtp() const { return ftp_.get(); }
    TFtpFile &oFTPFile() { return file_; }

private:
    QString remotePath(const QString &path) const;
    FtpOptions sessionOptions() const;
    // A host that has spoken TLS is held to it in every later session.
    void rememberTls();
    void debugAlert(const QString &text) const;

    MainForm &main_;
    std::unique_ptr<FtpClient> ftp_;
    TFtpFile file_;
};

} // namespace tivra
