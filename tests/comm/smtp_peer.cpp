#include "smtp_peer.h"

#include "base/wait_until.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <csignal>
#include <sys/prctl.h>

namespace tivra::test {

SmtpPeer::SmtpPeer()
{
    QTcpServer probe; // a free port, handed to the server
    if (!probe.listen(QHostAddress::LocalHost))
        return;
    const int candidate = probe.serverPort();
    probe.close();
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process_.start(QStringLiteral(TIVRA_PYTHON),
                   {QStringLiteral("-m"), QStringLiteral("aiosmtpd"), QStringLiteral("-n"), QStringLiteral("-l"),
                    QStringLiteral("127.0.0.1:%1").arg(candidate), QStringLiteral("-c"),
                    QStringLiteral("aiosmtpd.handlers.Mailbox"), folder_.filePath(QStringLiteral("mail"))});
    QTcpSocket socket;
    const bool listening = WaitUntil(30000, 50).run([&] {
        if (process_.state() == QProcess::NotRunning)
            return true;
        if (socket.state() == QAbstractSocket::ConnectedState)
            return true;
        if (socket.state() == QAbstractSocket::UnconnectedState)
            socket.connectToHost(QHostAddress::LocalHost, quint16(candidate));
        return false;
    }) == WaitEnd::Done;
    if (listening && socket.state() == QAbstractSocket::ConnectedState)
        port = candidate;
}

SmtpPeer::~SmtpPeer()
{
    process_.terminate();
    process_.waitForFinished(10000);
}

QByteArrayList SmtpPeer::messages() const
{
    QByteArrayList out;
    const QDir inbox(folder_.filePath(QStringLiteral("mail/new")));
    for (const QString &name : inbox.entryList(QDir::Files, QDir::Name)) {
        QFile file(inbox.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            out.append(file.readAll());
    }
    return out;
}

} // namespace tivra::test
