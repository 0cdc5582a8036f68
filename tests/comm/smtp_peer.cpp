/*
 * Runs aiosmtpd with its Mailbox handler as a child process on a loopback port, storing mail under
 * folder_. The port is kept only once a connection to it succeeds, and messages() reads the stored
 * mail back.
 */
#include "smtp_peer.h"

#include "peer_process.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

namespace tivra::test {

SmtpPeer::SmtpPeer()
{
    QTcpServer probe; // a free port, handed to the server
    if (!probe.listen(QHostAddress::LocalHost))
        return;
    // The probe only picks the number and is closed, so the server can bind that port.
    const int candidate = probe.serverPort();
    probe.close();
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    startPeer(process_, QStringLiteral(TIVRA_PYTHON),
              {QStringLiteral("-m"), QStringLiteral("aiosmtpd"), QStringLiteral("-n"), QStringLiteral("-l"),
               QStringLiteral("127.0.0.1:%1").arg(candidate), QStringLiteral("-c"),
               QStringLiteral("aiosmtpd.handlers.Mailbox"), folder_.filePath(QStringLiteral("mail"))});
    QTcpSocket socket;
    // Keeps starting connects while the process works; the first connected state ends the wait,
    // and if none comes, port stays 0 and ready() is false.
    const bool listening = waitWhileWorking(process_, [&] {
        if (socket.state() == QAbstractSocket::ConnectedState)
            return true;
        if (socket.state() == QAbstractSocket::UnconnectedState)
            socket.connectToHost(QHostAddress::LocalHost, quint16(candidate));
        return false;
    });
    if (listening)
        port = candidate;
}

SmtpPeer::~SmtpPeer()
{
    stopProcess(process_);
}

QByteArrayList SmtpPeer::messages() const
{
    QByteArrayList out;
    const QDir inbox(folder_.filePath(QStringLiteral("mail/new")));
    // Sorted by file name; a file that cannot be opened is skipped.
    for (const QString &name : inbox.entryList(QDir::Files, QDir::Name)) {
        QFile file(inbox.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            out.append(file.readAll());
    }
    return out;
}

} // namespace tivra::test
