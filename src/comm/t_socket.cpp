#include "comm/t_socket.h"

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

} // namespace

TSocket::TSocket(QObject *parent) : QObject(parent), socket_(new QTcpSocket(this))
{
    cIP = QHostAddress(QHostAddress::LocalHost).toString();
    connect(socket_, &QTcpSocket::readyRead, this, [this] {
        OnRead();
        Q_EMIT activity();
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
        if (socket_ && socket_->bytesAvailable() > 0)
            OnRead();
        if (socket_ && socket_->state() != QAbstractSocket::ConnectedState)
            ended();
    });
    connect(socket_, &QTcpSocket::bytesWritten, this, &TSocket::activity);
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
    // Qt sends while the loop runs; the wait keeps the windows painting and ends on close.
    WaitUntil wait(24 * 3600 * 1000, 50);
    wait.wakeOn(this, &TSocket::activity);
    wait.run([this] { return !socket_ || lClose || socket_->bytesToWrite() == 0; });
    lSending = false;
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
