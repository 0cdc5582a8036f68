/*
 * Runs one download or upload through the FtpClient that oFtp points at, keeping Handle at 1 and
 * nLen at the bytes moved while it waits, then turns the client's outcome into true or false and,
 * for some failures, an alert through notice.
 */
#include "comm/ftp_file.h"

#include "comm/ftp_client.h"

namespace tivra {

bool TFtpFile::Get(const QString &remote, const QString &local, qint64 expectedSize)
{
    using O = FtpClient::Outcome;
    if (!oFtp)
        return false;
    nLen = 0;
    Handle = 1;
    // The client's total is ignored for downloads; bOnGet receives only the bytes done.
    const O outcome = oFtp->get(
        remote, local, expectedSize,
        [this](qint64 done, qint64) {
            nLen = done;
            if (bOnGet)
                bOnGet(done);
        },
        bOnCancel);
    Handle = 0;
    // Only a refused or unreachable file and a local file failure are reported here; cancel,
    // break-off and size mismatch return false silently.
    switch (outcome) {
    case O::Ok:
        return true;
    case O::RemoteRefused:
    case O::NoConnection:
        report(notice, Notice::Kind::Alert,
               QStringLiteral("Não foi possível abrir o arquivo ") + remote + QStringLiteral(" no servidor FTP"));
        return false;
    case O::LocalFile:
        report(notice, Notice::Kind::Alert, QStringLiteral("Não foi possível criar o arquivo"));
        return false;
    default: // cancelled, broken off or of another size: the caller reports
        return false;
    }
}

bool TFtpFile::Send(const QString &local, const QString &remote, bool showErrors)
{
    using O = FtpClient::Outcome;
    if (!oFtp)
        return false;
    nLen = 0;
    Handle = 1;
    const O outcome = oFtp->put(
        local, remote,
        [this](qint64 done, qint64 total) {
            nLen = done;
            if (bOnSend)
                bOnSend(done, total);
        },
        bOnCancel);
    Handle = 0;
    QString message;
    // Unlike Get, Send reports break-off and size mismatch too, under the write-error message;
    // Cancelled stays silent and showErrors false silences all.
    switch (outcome) {
    case O::Ok:
        return true;
    case O::Cancelled:
        return false;
    case O::RemoteRefused:
    case O::NoConnection:
        message = QStringLiteral("Não foi possível criar o arquivo ") + remote + QStringLiteral(" no servidor FTP");
        break;
    case O::LocalFile:
        message = QStringLiteral("Não foi possível criar o arquivo");
        break;
    default:
        message = QStringLiteral("Erro ao gravar os dados: WRITEFILE");
        break;
    }
    if (showErrors)
        report(notice, Notice::Kind::Alert, message);
    return false;
}

} // namespace tivra
