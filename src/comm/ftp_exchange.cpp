/*
 * Drives the main window's FTP session for the transfer windows. FTPConecta reads the central's
 * server from the directory, builds an FtpClient from those values plus the INI settings, opens
 * and logs in, and sets MainForm's FtpConected flag. Listing, fetching, sending, renaming and
 * folder changes each require that flag and pass their paths through remotePath, so relative names
 * land in the central's exchange folder. Downloads go through the shared TFtpFile, which reaches
 * the client through the oFtp pointer set at connect time and sends its notices on to this
 * object's sink. FTPDesconecta closes the client and clears the flag.
 */
#include "comm/ftp_exchange.h"

#include "base/application.h"
#include "base/clock.h"
#include "base/error_secrets.h"
#include "base/ini_file.h"
#include "base/main_form.h"
#include "base/server_directory.h"
#include "comm/no_central.h"
#include "comm/transfer_failure.h"
#include "platform/wildcard.h"

#include <QCoreApplication>
#include <QDebug>

namespace tivra {

namespace {
// Appended to the alert shown when the session handle cannot be made.
const QString kTryAgain = QStringLiteral("Certifique-se de que este computador esteja conectado à Internet e tente novamente.");
}

TFtpExchange::TFtpExchange(MainForm &main) : main_(main)
{
    // The lambda reads `notice` when a notice arrives rather than copying it now, so a sink set
    // after construction still gets the file's alerts.
    file_.notice = [this](const Notice &told) {
        if (notice)
            notice(told);
    };
}

TFtpExchange::~TFtpExchange() = default;

void TFtpExchange::Status(const QString &text, bool newLine)
{
    if (main_.OnStatus)
        main_.OnStatus(text, newLine);
}

void TFtpExchange::debugAlert(const QString &text) const
{
    // Shown only when the main window's lDebug is set; otherwise these steps stay silent.
    if (main_.lDebug)
        report(notice, Notice::Kind::Alert, text);
}

QString TFtpExchange::Cod_Central() const { return main_.cID; }

QString TFtpExchange::PathTVS() const
{
    // Example: BasePath "/pub/" and cID "123" give "/pub/ZadErozodi/123/"; the trailing slash lets
    // remotePath append names directly.
    return main_.BasePath + QStringLiteral("ZadErozodi/") + main_.cID + QLatin1Char('/');
}

void TFtpExchange::ConfiguraServidorFTP()
{
    // Reset first, so without a server directory the base path is the root rather than a previous
    // central's folder.
    main_.BasePath = QStringLiteral("/");
    const TLoginXPZ *servers = main_.oServers();
    if (!servers)
        return;
    const GHTSofts entry = servers->Get(QStringLiteral("TIV"), main_.cID, clock::today());
    main_.FTPSite = entry.Servidor->FTP();
    main_.FtpUser = entry.Servidor->Login;
    main_.FtpPass = entry.Servidor->Pass;
    registerSecret(main_.FtpPass);
    main_.BasePath = entry.Path;
}

FtpOptions TFtpExchange::sessionOptions() const
{
    FtpOptions options;
    // INI settings come first and the directory's host, user and password then overwrite them;
    // tlsSeen is looked up only after host is set, because it is keyed by that host.
    if (const TApplication *app = currentApplication(); app && app->oIni)
        options.applySettings(app->InternetCFG, *app->oIni);
    options.host = main_.FTPSite;
    options.user = main_.FtpUser;
    options.password = main_.FtpPass;
    if (const TApplication *app = currentApplication(); app && app->oIni)
        options.tlsSeen = FtpOptions::hasSpokenTls(*app->oIni, options.host);
    return options;
}

bool TFtpExchange::FTPConecta()
{
    // A central ID of "XXX" gets the no-central message and no connection attempt.
    if (main_.cID == QLatin1String("XXX")) {
        report(notice, Notice::Kind::Info, noCentralMessage());
        return false;
    }
    // Already connected: the user is alerted but true is returned so the caller carries on with
    // the open session.
    if (main_.FtpConected) {
        report(notice, Notice::Kind::Alert, QStringLiteral("A Internet já está conectada..."));
        return true;
    }
    ConfiguraServidorFTP();
    // Each connection gets a fresh client, which destroys any earlier one; file_.oFtp is
    // re-pointed right away so TFtpFile never holds the freed client.
    ftp_ = std::make_unique<FtpClient>(sessionOptions());
    file_.oFtp = ftp_.get();
    Status(QStringLiteral("Iniciando processamento Internet"));
    if (!ftp_->open()) {
        Status(QStringLiteral("Não foi possível abrir a Internet"), false);
        report(notice, Notice::Kind::Alert, QStringLiteral("Não foi possível abrir uma conexão de Internet\r\n") + kTryAgain);
        return false;
    }
    debugAlert(QStringLiteral("Aberto corretamente"));
    debugAlert(QStringLiteral("DepoisdeAberto"));
    Status(QStringLiteral("Conectando ao servidor"), false);
    // The update check runs at most once per run, and not while a request is being sent or an
    // update applied; the flag is set before the call so it cannot repeat. A pending update
    // returns false with the handle open but no login, so FtpConected stays false.
    if (!main_.ViuSeTemAtualizacao && !main_.EnviandoSolicitacao && !main_.Atualizando) {
        main_.ViuSeTemAtualizacao = true;
        if (VeSeTemAtualizacao && VeSeTemAtualizacao() > 0)
            return false;
    }
    if (ftp_->connect() == FtpClient::Outcome::Ok) {
        debugAlert(QStringLiteral("Conectado"));
        debugAlert(QStringLiteral("depoisdeconectado"));
        Status(QStringLiteral("Conexão com o Servidor concluída com êxito"), false);
        main_.FtpConected = true;
        rememberTls();
    } else {
        Status(QStringLiteral("Não foi possível conectar ao servidor"), false);
        // The libcurl code and text go to the failure log; the user sees the client's errorText
        // with the host.
        logTransferFailure(ftp_->errorCode(), ftp_->libraryText(), ftp_->address());
        report(notice, Notice::Kind::Stop,
               QStringLiteral("Não foi possível conectar ao servidor ") + main_.FTPSite + QStringLiteral("\r\n")
                   + ftp_->errorText());
    }
    // Reached only when not already connected, so true here means this call's login succeeded.
    return main_.FtpConected;
}

void TFtpExchange::rememberTls()
{
    TApplication *app = currentApplication();
    // Returns early unless this login went over TLS and the host is not yet listed, so the INI is
    // written only on the first TLS login with a host; a failed save is only warned about and the
    // connection stands.
    if (!ftp_->usedTls() || !app || !app->oIni || FtpOptions::hasSpokenTls(*app->oIni, ftp_->options().host))
        return;
    FtpOptions::rememberTls(*app->oIni, ftp_->options().host);
    if (!app->oIni->save())
        qWarning().noquote() << app->oIni->errorString();
}

void TFtpExchange::FTPDesconecta()
{
    Status(QStringLiteral("Desconectado do Servidor... <A G U A R D E>"));
    // Only an open session is closed, but the flag is cleared in any case; processEvents lets the
    // status line repaint before returning.
    if (main_.FtpConected && ftp_) {
        ftp_->close();
        debugAlert(QStringLiteral("Conexão terminada"));
    }
    main_.FtpConected = false;
    Status(QStringLiteral("Desconectado do Servidor BQS"), false);
    QCoreApplication::processEvents();
}

QString TFtpExchange::remotePath(const QString &path) const
{
    const QString exchange = PathTVS();
    // Example: with PathTVS "/pub/ZadErozodi/123/", "PRODUTOS/A.ZIP" becomes
    // "/pub/ZadErozodi/123/PRODUTOS/A.ZIP", while "/other/A.ZIP" is kept as given.
    if (path.startsWith(QLatin1Char('/')) || path.startsWith(exchange))
        return path;
    return exchange + path;
}

QList<FtpEntry> TFtpExchange::FTPLIST(const QString &mask)
{
    QList<FtpEntry> matching;
    if (!ftp_ || !main_.FtpConected)
        return matching;
    // Example: "PRODUTOS/A*.ZIP" lists remotePath("PRODUTOS/") and matches "A*.ZIP"; a mask
    // without a slash gives slash -1, so the exchange folder itself is listed against the whole
    // mask. Folders are never returned.
    const qsizetype slash = mask.lastIndexOf(QLatin1Char('/'));
    const QString folder = remotePath(slash < 0 ? QString() : mask.left(slash + 1));
    const QString names = mask.mid(slash + 1);
    QList<FtpEntry> entries;
    if (ftp_->list(folder, entries, clock::today()) != FtpClient::Outcome::Ok)
        return matching;
    for (const FtpEntry &entry : entries)
        if (!entry.folder && wildcardMatch(names, entry.name))
            matching.append(entry);
    return matching;
}

bool TFtpExchange::FTPGetFile(const QString &remote, const QString &local, qint64 size)
{
    // downloadStarted and downloadEnded fire even when the fetch is refused or fails, so the
    // user's display always opens and closes in pairs.
    if (downloadStarted)
        downloadStarted(size);
    // The progress callback is set only for this call and cleared after it, so later Get calls
    // made directly on the file do not report into this display.
    file_.bOnGet = downloadProgress;
    // A listed name is one entry of its folder; anything else is not fetched.
    const bool plain = isPlainEntryName(remote.section(QLatin1Char('/'), -1));
    const bool ok = plain && ftp_ && main_.FtpConected && file_.Get(remotePath(remote), local, size);
    file_.bOnGet = nullptr;
    if (!ok)
        report(notice, Notice::Kind::Alert,
               QStringLiteral("Erro ao baixar o Arquivo  ") + remote + QStringLiteral("\r\n") + QStringLiteral(" em : ") + local);
    if (downloadEnded)
        downloadEnded();
    return ok;
}

bool TFtpExchange::FTPSendFile(const QString &local, const QString &remote)
{
    // True only on Ok; failures here give no notice, only false.
    return ftp_ && main_.FtpConected && ftp_->put(local, remotePath(remote)) == FtpClient::Outcome::Ok;
}

bool TFtpExchange::FtpRename(const QString &from, const QString &to)
{
    return ftp_ && main_.FtpConected
           && ftp_->rename(remotePath(from), remotePath(to)) == FtpClient::Outcome::Ok;
}

bool TFtpExchange::FTPCD(const QString &folder)
{
    // On failure the folder as given, not the expanded path, is shown on the status line.
    if (ftp_ && main_.FtpConected && ftp_->changeFolder(remotePath(folder)) == FtpClient::Outcome::Ok)
        return true;
    Status(QStringLiteral("Não foi possível acessar a pasta") + QLatin1Char('\n') + folder);
    return false;
}

} // namespace tivra
