/*
 * Loads, downloads and installs the server directory kept in the LOGINXPZ file, with OLDLOGINXPZ
 * as its backup. Bytes from the site are parsed with the directory key before anything is written,
 * so a body that does not read as a directory never replaces the working file. Only after the file
 * is written and a new TLoginXPZ activates from it does app.oServers change. The backup and
 * restore functions move the two files by rename and leave whichever one results owner-only.
 */
#include "exchange/server_directory_refresh.h"

#include "base/application.h"
#include "base/dialogs.h"
#include "base/private_file.h"
#include "base/server_directory.h"
#include "base/server_directory_file.h"
#include "comm/http_fetch.h"
#include "comm/transfer_failure.h"

#include <QFile>
#include <QFileInfo>

namespace tivra {

namespace {

const QString kTitle = QStringLiteral("BQS");
const QString kNotLoaded = QStringLiteral("O arquivo de Logins não foi carregado corretamente\r\n");

QByteArray directoryKey(TApplication &app)
{
    // The key comes from the settings, section "Servidores", entry "Chave"; when that entry is
    // blank, serverdir::defaultKey() is used. Parsing and activation both call this, so they use
    // the same key.
    const QString key = app.ReadIni(QStringLiteral("Servidores"), QStringLiteral("Chave"), QString()).toText();
    return key.isEmpty() ? serverdir::defaultKey() : key.toLatin1();
}

std::shared_ptr<TLoginXPZ> makeDirectory(TApplication &app)
{
    auto dir = std::make_shared<TLoginXPZ>(LOGINXPZ(), directoryKey(app));
    dir->siteAddress = app.siteAddress();
    return dir;
}

// The old file never left its place: say so in the words users know from a restored backup.
void tellKeptOld()
{
    // Nothing is restored here: the text only reflects whether the working file is still in place.
    MsgAlert(kNotLoaded
                 + (QFileInfo::exists(LOGINXPZ()) ? QStringLiteral("O backup do arquivo foi restaurado")
                                                  : QStringLiteral("O backup do arquivo não foi encontrado.")),
             kTitle);
}

// Both files hold the FTP passwords: owner-only, like the settings.
bool replaceWorkingFile(const QByteArray &bytes)
{
    const QString working = LOGINXPZ();
    QString error;
    // The current file's bytes are copied to the backup first; if the read or the backup write
    // fails, the working file is left untouched and false is returned.
    if (QFileInfo::exists(working)) {
        QFile old(working);
        if (!old.open(QIODevice::ReadOnly) || !writePrivateFile(OLDLOGINXPZ(), old.readAll(), error))
            return false;
    }
    return writePrivateFile(working, bytes, error);
}

} // namespace

void loadServerDirectory(TApplication &app)
{
    if (!QFileInfo::exists(LOGINXPZ()))
        return;
    // A directory saved by hand, or by an older version, may be readable by everyone.
    makeOwnerOnly(LOGINXPZ());
    auto dir = makeDirectory(app);
    // oServers is left as it was when activation fails.
    if (dir->Activate())
        app.oServers = dir;
}

bool AtualizaXPZ(TApplication &app, bool showSuccess)
{
    const QString url = app.siteAddress() + QStringLiteral("/login.xpz");
    const HttpFetch fetch = httpGet(url, app.InternetCFG);
    // Every failed fetch is logged before the status picks the message shown.
    if (!fetch.ok())
        logTransferFailure(fetch.code, fetch.libraryText, url);
    switch (fetch.status) {
    case HttpFetch::Status::NoConnection:
        MsgStop(QStringLiteral("Não foi possível estabelecer conexão internet segura\r\n") + fetch.error, kTitle);
        return false;
    case HttpFetch::Status::NotServed:
        MsgStop(QStringLiteral("Não foi possível abrir seguramente arquivo de logins no servidor.\r\n") + fetch.error,
                kTitle);
        return false;
    case HttpFetch::Status::Incomplete:
        // An incomplete download never reaches parsing, so the working file stays.
        tellKeptOld();
        return false;
    case HttpFetch::Status::Ok:
        break;
    }
    // A page that is not a directory (an error page served as success, another key) is refused.
    if (!installServerDirectory(app, fetch.body))
        return false;
    if (showSuccess)
        MsgInfo(QStringLiteral("O Arquivo de Logins foi atualizado com êxito"), kTitle);
    return true;
}

bool installServerDirectory(TApplication &app, const QByteArray &bytes)
{
    QList<GHTServer1> servers;
    QList<GHTSofts> softs;
    // Parsing comes before any write, so refused bytes leave both files as they were.
    if (!TLoginXPZ::parse(bytes, directoryKey(app), servers, softs)) {
        tellKeptOld();
        return false;
    }
    if (!replaceWorkingFile(bytes)) {
        MsgStop(QStringLiteral("Erro ao criar o arquivo de Login"), kTitle);
        MsgStop(QStringLiteral("Erro ao ler conteúdo do arquivo diretamente"), kTitle);
        return false;
    }
    // A fresh directory object reads the file just written; oServers is replaced only if it
    // activates.
    auto dir = makeDirectory(app);
    if (!dir->Activate()) {
        MsgStop(QStringLiteral("Não foi possível localizar arquivo de logins para carregar."), kTitle);
        return false;
    }
    app.oServers = dir;
    return true;
}

void FAZBACKUPLOGIN()
{
    if (!QFileInfo::exists(LOGINXPZ()))
        return;
    // The old backup is deleted first because QFile::rename does not overwrite an existing target.
    QFile::remove(OLDLOGINXPZ());
    if (QFile::rename(LOGINXPZ(), OLDLOGINXPZ()))
        makeOwnerOnly(OLDLOGINXPZ());
}

void RESTAURABACKUPLOGIN()
{
    if (!QFileInfo::exists(OLDLOGINXPZ())) {
        MsgAlert(kNotLoaded + QStringLiteral("O backup do arquivo não foi encontrado."), kTitle);
        return;
    }
    QFile::remove(LOGINXPZ());
    if (QFile::rename(OLDLOGINXPZ(), LOGINXPZ()))
        makeOwnerOnly(LOGINXPZ());
    // The message depends on whether a working file exists after the rename, not on what the
    // rename returned.
    MsgAlert(kNotLoaded
                 + (QFileInfo::exists(LOGINXPZ()) ? QStringLiteral("O backup do arquivo foi restaurado")
                                                  : QStringLiteral("Não foi possível restaurar o Backup do Arquivo")),
             kTitle);
}

} // namespace tivra
