/*
 * Runs the five-step FTP check in a fixed order: start libcurl, connect to the server, list the
 * login folder, upload a freshly written test file, then download it back under another name. Each
 * outcome is reported through say. The first failure closes the client, adds a common closing line
 * and returns false.
 */
#include "comm/connection_test.h"

#include "comm/ftp_client.h"

#include <QDir>
#include <QSaveFile>

namespace tivra {

namespace {

// The name of the uploaded file, both locally and on the server. The download is saved as
// kFetchedFile, so it does not replace the local file that was sent.
const QString kLocalFile = QStringLiteral("TESTE.LOG");
const QString kFetchedFile = QStringLiteral("TESTE1.LOG");

bool writeTestFile(const QString &path)
{
    // QSaveFile replaces the target only at commit, so a failed write leaves no partial TESTE.LOG;
    // at least one byte must be written for the step to pass.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly)
           && file.write(QStringLiteral("ARQUIVO DE TESTE PARA CONEXÃO DE FTP").toLatin1()) > 0 && file.commit();
}

} // namespace

bool ConnectionTest::run()
{
    // say and clear are both optional; every use checks that a callback is set.
    const auto line = [this](const QString &text) {
        if (say)
            say(text);
    };
    if (clear)
        clear();
    line(QStringLiteral("Etapa 1/5. Abrindo conexão internet"));
    FtpClient ftp(server);
    const bool opened = ftp.open();
    // Cleared again once opening has finished, so the step 1 line shown while opening is replaced
    // by its outcome.
    if (clear)
        clear();
    // Every failure goes through here: the reason is told, the session is closed, the common
    // failure line is told, and run returns false.
    const auto failed = [&](const QString &text) {
        line(text);
        ftp.close();
        line(QStringLiteral("NÃO FOI POSSÍVEL EXECUTAR O TESTE COM ÊXITO"));
        return false;
    };
    if (!opened)
        return failed(QStringLiteral("Etapa 1/5.Não foi possível estabelecer conexão com a Internet"));
    line(QStringLiteral("Etapa 1/5. Conexão de internet estabelecida com êxito!"));

    line(QStringLiteral("Etapa 2/5. Abrindo conexão de FTP"));
    const QString connectFailed = QStringLiteral("Etapa 2/5. Erro ao conectar com o servidor FTP\r\n");
    // A blank host stops the test before any connection attempt. The message names the server
    // directory entry that is missing and suggests toggling the own-server option to test the
    // other server.
    if (server.host.trimmed().isEmpty()) {
        const QString which = ownServer ? QStringLiteral("o servidor FTP da central") : QStringLiteral("o servidor do TIVRA");
        line(QStringLiteral("Etapa 2/5. Tentando conexão em: (sem endereço)"));
        return failed(connectFailed + QStringLiteral("O arquivo de servidores não tem o endereço do servidor: falta a entrada \"")
                      + entry + QStringLiteral("\", que dá ") + which + QStringLiteral(".\r\n")
                      + (ownServer ? QStringLiteral("Desmarque \"Testa no servidor próprio\" para testar o servidor do TIVRA.")
                                   : QStringLiteral("Marque \"Testa no servidor próprio\" para testar o servidor FTP da central.")));
    }
    line(QStringLiteral("Etapa 2/5. Tentando conexão em: ") + server.host);
    if (ftp.connect() != FtpClient::Outcome::Ok)
        return failed(connectFailed + ftp.errorText());
    line(QStringLiteral("Etapa 2/5. Conexão com servidor FTP estabelecida com êxito!"));

    // The login's start folder.
    QList<FtpEntry> entries;
    // An empty listing fails this step just as a refused LIST does.
    if (ftp.list(QString(), entries, QDate::currentDate()) != FtpClient::Outcome::Ok || entries.isEmpty())
        return failed(QStringLiteral("Etapa 3/5. ERRO: LIST"));
    line(QStringLiteral("Etapa 3/5. LIST OK!"));

    const QDir here(folder);
    // The test file is rewritten in folder on every run, so put always reads fresh content.
    if (!writeTestFile(here.filePath(kLocalFile))
        || ftp.put(here.filePath(kLocalFile), kLocalFile) != FtpClient::Outcome::Ok)
        return failed(QStringLiteral("Etapa 4/5. ERRO AO ENVIAR!"));
    line(QStringLiteral("Etapa 4/5. UPLOAD OK!"));

    if (ftp.get(kLocalFile, here.filePath(kFetchedFile)) != FtpClient::Outcome::Ok)
        return failed(QStringLiteral("Etapa 5/5. ERRO AO FAZER DOWNLOAD!"));
    line(QStringLiteral("Etapa 5/5. DOWNLOAD OK!"));
    line(QStringLiteral("   Todos os testes foram efetuados com êxito!!! "));
    // Closed here only on success; every failure path closes through failed.
    ftp.close();
    return true;
}

} // namespace tivra
