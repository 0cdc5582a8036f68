/*
 * Sends a batch of order files through the FTP exchange over one connection. enviaPorFTP resets
 * its flags, applies the development guard, connects and checks the gate markers. It then passes
 * each file of a known store to sendFile, stopping at the first that fails. sendFile uploads under
 * a temporary name, checks the remote size, records the file as in flight, renames it and settles
 * that record from the rename's outcome. Failures collect in failures for the caller to show.
 */
#include "exchange/send_ftp.h"

#include "base/services.h"
#include "comm/ftp_client.h"
#include "comm/ftp_exchange.h"
#include "comm/order_in_flight.h"
#include "data/db/database.h"

#include <QFile>
#include <QFileInfo>

namespace tivra {

namespace {

const QString kSendError = QStringLiteral("Não foi possível enviar a solicitação de Compra. ( ERRO ENV ) ");

// The newest agenda: the last row of the agenda table.
QString newestAgenda(db::Connection &c)
{
    // The latest agenda by insertion order; empty when the table has no row.
    db::Statement st(c, QStringLiteral("SELECT CODIGO FROM lista ORDER BY sr_recno DESC LIMIT 1"));
    return st.step() == db::Statement::Step::Row ? st.value(0).toString().trimmed() : QString();
}

} // namespace

bool SendByFtp::gateClosed()
{
    // With no agenda this is just ".POR", four characters, and the length test below keeps it from
    // matching anything.
    const QString agendaGate = newestAgenda(conn_).toUpper() + QStringLiteral(".POR");
    // Either the general marker or one named after the newest agenda closes the gate.
    for (const FtpEntry &entry : ftp_.FTPLIST(QStringLiteral("*")))
        if (entry.name.compare(QStringLiteral("PORTEIRA.TMP"), Qt::CaseInsensitive) == 0
            || (agendaGate.size() > 4 && entry.name.compare(agendaGate, Qt::CaseInsensitive) == 0))
            return true;
    return false;
}

bool SendByFtp::sendFile(const OrderBatchFile &file)
{
    const QString base = QFileInfo(file.fileName).completeBaseName();
    const QString uploading = QStringLiteral("PEDIDOS/") + base + QStringLiteral(".ENV");
    // The size check catches an incomplete upload: a remote size that differs from the local one,
    // or cannot be read, counts as a failure and nothing is renamed.
    qint64 remote = -1;
    if (!ftp_.FTPSendFile(file.path, uploading) || !ftp_.oFtp()
        || ftp_.oFtp()->remoteSize(ftp_.PathTVS() + uploading, remote) != FtpClient::Outcome::Ok
        || remote != QFileInfo(file.path).size()) {
        failures << kSendError;
        return false;
    }
    // Recorded before the rename: whatever happens next, the next send asks the central first.
    if (!recordInFlight(conn_, file)) {
        failures << kSendError + QStringLiteral("\r\nNão foi possível registrar o envio: ") + conn_.lastError().message;
        return false;
    }
    const FtpClient::Outcome renamed = ftp_.oFtp()->rename(ftp_.PathTVS() + uploading,
                                                           ftp_.PathTVS() + QStringLiteral("PEDIDOS/") + file.fileName);
    // Only a refusal says the rename was not done; a lost reply is asked of the central.
    const AtCentral held = renamed == FtpClient::Outcome::Ok              ? AtCentral::Held
                           : renamed == FtpClient::Outcome::RemoteRefused ? AtCentral::NotHeld
                                                                          : orderAtCentral(ftp_, file.fileName);
    // A refused rename clears the in-flight record so the requests can be sent again.
    if (held == AtCentral::NotHeld) {
        clearInFlight(conn_, file.fileName);
        failures << QStringLiteral("Não foi possível enviar corretamente (ERRO AO RENOMEAR)");
        return false;
    }
    if (held == AtCentral::Unknown) {
        // Neither sent again nor offered by e-mail until the central is asked.
        QFile::remove(file.path);
        failures << QStringLiteral("Não foi possível confirmar se a Central recebeu o pedido ") + file.fileName
                        + QStringLiteral(".\r\nEle será conferido no próximo envio.");
        return false;
    }
    // Tests stop the process here (Services::Tests::afterRename).
    if (const auto &hook = services().tests.afterRename)
        hook();
    // A failed mark still returns true, because the central already holds the file.
    if (!markInFlightSent(conn_, file.fileName))
        failures << QStringLiteral("O pedido foi enviado, mas não foi possível marcar as solicitações como enviadas:\r\n")
                        + conn_.lastError().message;
    return true;
}

bool SendByFtp::enviaPorFTP(const QList<OrderBatchFile> &files)
{
    PorteiraFechada = false;
    blocked = false;
    // One false entry per file, turned true only as each file goes.
    sent = QList<bool>(files.size(), false);
    // Blocked only when the callback exists, reports development, and the central is not the test
    // one.
    if (developmentMode && developmentMode() && ftp_.Cod_Central() != QLatin1String("999")) {
        failures << QStringLiteral("Não pode enviar :: O ARQUIVO BQS1.BQS FOI ENCONTRADO NA PASTA ");
        blocked = true;
        return false;
    }
    // A failed connection returns false without adding anything to failures here.
    if (!ftp_.FTPConecta())
        return false;
    bool result = false;
    // A closed gate sends nothing and returns false, with PorteiraFechada telling the caller why.
    if (gateClosed()) {
        PorteiraFechada = true;
    } else {
        for (qsizetype i = 0; i < files.size(); ++i) {
            const OrderBatchFile &file = files.at(i);
            OrderStore store;
            // An unknown store's file is deleted and skipped, the batch goes on, and its sent
            // entry stays false.
            if (!findStore(conn_, file.store.code, store)) {
                failures << QStringLiteral("A Loja ") + file.store.code + QStringLiteral(" não foi encontrada...");
                QFile::remove(file.path);
                continue;
            }
            ftp_.Status(QStringLiteral("Enviando ") + file.fileName);
            if (!sendFile(file)) {
                // The first failure stops the batch, so the files after it stay in the export
                // folder for another try.
                result = false;
                break;
            }
            sent[i] = true;
            // After a file is sent, result stays true even when later files are skipped for an
            // unknown store; a batch made only of unknown stores returns false.
            result = true;
            QFile::remove(file.path);
        }
    }
    ftp_.FTPDesconecta();
    return result;
}

} // namespace tivra
