#include "comm/t_socket.h"

#include "base/call_trace.h"
#include "base/clock.h"
#include "base/dev_mode.h"
#include "base/diagnostics_log.h"
#include "base/own_regular_file.h"
#include "base/pastas.h"
#include "base/wait_until.h"


#include <QHostAddress>
#include <QHostInfo>

namespace tivra {

namespace {

// A name look-up that keeps the windows painting; the first IPv4 address, or empty.
QString resolveIPv4(const QString &host)
{
    if (host.isEmpty())
        return {};
    if (host.front().isDigit())
        return host;
    bool done = false;
    QString address;
    QObject context;
    QHostInfo::lookupHost(host, &context, [&](const QHostInfo &info) {
        for (const QHostAddress &a : info.addresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol) {
                address = a.toString();
                break;
            }
        done = true;
    });
    WaitUntil wait(30000, 20);
    wait.run([&] { return done; });
    return address;
}

QList<TSocket *> &liveSockets()
{
    static QList<TSocket *> sockets;
    return sockets;
}

// Many live sockets mean some are never ended: where each was made goes to a log.
void writeSocketStacks()
{
    QString text;
    for (const TSocket *s : liveSockets())
        text += s->PilhaFuncoes + QStringLiteral("\r\n") + QString(80, u'=') + QStringLiteral("\r\n");
    const QDateTime now = clock::now();
    const QString folder = PATHLOG();
    ensureFolder(folder);
    // Never through a planted link or pipe, nor into a file that is not this user's own.
    appendOwnFile(withSlash(folder) + QStringLiteral("PilhaSockets") + now.toString(QStringLiteral("yyyyMMdd")) + u'-'
                      + now.toString(QStringLiteral("hh_mm_ss")) + QStringLiteral(".LOG"),
                  text.toUtf8());
    if (ISDESENVOLVIMENTO())
        debugLog(QStringLiteral("Pilha de Sockets está grande"));
}

} // namespace

int TSocket::liveThreshold() { return ISDESENVOLVIMENTO() ? 5 : 200; }

qsizetype TSocket::liveCount() { return liveSockets().size(); }

void TSocket::registerSocket()
{
    if (liveSockets().contains(this))
        return;
    const QDateTime now = clock::now();
    PilhaFuncoes = now.toString(QStringLiteral("dd/MM/yyyy")) + u' ' + now.toString(QStringLiteral("hh-mm-ss"))
                   + QStringLiteral("\r\n") + PPILHAFUN();
    liveSockets().append(this);
    if (liveSockets().size() > liveThreshold())
        writeSocketStacks();
}

TSocket::TSocket(QObject *parent) : QObject(parent), socket_(new QTcpSocket(this))
{
    cIP = QHostAddress(QHostAddress::LocalHost).toString();
    connect(socket_, &QTcpSocket::readyRead, this, [this] {
        readNow();
        // Waits look at the news after this handler returned: a wait that processes events
        // from inside it would keep Qt from announcing the data that comes meanwhile.
        QMetaObject::invokeMethod(this, &TSocket::activity, Qt::QueuedConnection);
    });
    connect(socket_, &QTcpSocket::connected, this, [this] {
        OnConnect();
        Q_EMIT activity();
    });
    const auto ended = [this] {
        if (lClose)
            return;
        lClose = true;
        lSending = false;
        OnClose();
        Q_EMIT activity();
    };
    connect(socket_, &QTcpSocket::disconnected, this, ended);
    connect(socket_, &QTcpSocket::errorOccurred, this, [this, ended](QAbstractSocket::SocketError) {
        // Data still buffered is read before the close is reported.
        readNow();
        if (socket_ && socket_->state() != QAbstractSocket::ConnectedState)
            ended();
    });
    connect(socket_, &QTcpSocket::bytesWritten, this, &TSocket::activity);
    registerSocket();
}

TSocket::~TSocket() { End(); }

int TSocket::Connect(const QString &host, quint16 port)
{
    if (port)
        nPort = port;
    const QString address = resolveIPv4(host.trimmed());
    if (address.isEmpty() || !socket_)
        return -1;
    nSocket = 1;
    lClose = false;
    socket_->connectToHost(address, nPort);
    return 0;
}

qint64 TSocket::Send(const QByteArray &data)
{
    if (!socket_ || lClose || nSocket == 0 || programEnding())
        return 0;
    lSending = true;
    socket_->write(data);
    // Qt sends while the loop runs; the wait keeps the windows painting and ends on close. Its
    // time runs from the last byte that left, so only a peer that stopped reading ends it.
    WaitUntil wait(qMax(1, nSendTimeOut) * 1000, 50);
    wait.wakeOn(this, &TSocket::activity);
    qint64 left = socket_->bytesToWrite();
    const WaitEnd end = wait.run([&] {
        if (!socket_ || lClose)
            return true;
        const qint64 now = socket_->bytesToWrite();
        if (now < left) {
            left = now;
            wait.restartClock();
        }
        return now == 0;
    });
    lSending = false;
    if (end == WaitEnd::TimedOut) {
        End();
        return 0;
    }
    return (socket_ && !lClose) ? data.size() : 0;
}

QByteArray TSocket::Recv()
{
    if (!socket_ || nSocket == 0)
        return {};
    return socket_->readAll();
}

void TSocket::End()
{
    liveSockets().removeOne(this);
    if (nSocket == 0)
        return;
    nSocket = 0;
    lSending = false;
    if (socket_) {
        QTcpSocket *s = socket_;
        socket_ = nullptr;
        s->disconnect(this);
        s->abort();
        s->deleteLater();
    }
    if (!lClose) {
        lClose = true;
        OnClose();
    }
    Q_EMIT activity();
}

void TSocket::readNow()
{
    if (reading_ || !socket_ || nSocket == 0 || socket_->bytesAvailable() <= 0)
        return;
    reading_ = true;
    OnRead();
    reading_ = false;
}

QString TSocket::ClientIP() const { return socket_ ? socket_->peerAddress().toString() : QString(); }

bool TSocket::connectedNow() const { return socket_ && socket_->state() == QAbstractSocket::ConnectedState; }

void TSocket::OnRead()
{
    if (bRead)
        bRead(*this);
}

void TSocket::OnClose()
{
    if (bClose)
        bClose(*this);
}

void TSocket::OnConnect()
{
    if (bConnect)
        bConnect(*this);
}

} // namespace tivra
