/*
 * Turns a QTcpSocket's byte stream into Windows-1252 text lines. sendLine encodes each line and
 * adds CR LF. readAvailable collects bytes until a line feed and emits each line without its end.
 * closed is emitted at most once per connection, whether the socket reports a disconnect or an
 * error.
 */
#include "comm/line_socket.h"

#include "base/cp1252.h"

namespace tivra {

LineSocket::LineSocket(QObject *parent) : QObject(parent)
{
    connect(&socket_, &QTcpSocket::connected, this, [this] {
        closedSent_ = false;
        Q_EMIT connected();
    });
    connect(&socket_, &QTcpSocket::readyRead, this, &LineSocket::readAvailable);
    const auto ended = [this] {
        // A disconnect and an error can both fire for one ending; the flag lets closed() go out
        // once, until the next connect clears it.
        if (closedSent_)
            return;
        closedSent_ = true;
        Q_EMIT closed();
    };
    connect(&socket_, &QTcpSocket::disconnected, this, ended);
    connect(&socket_, &QTcpSocket::errorOccurred, this, [this, ended](QAbstractSocket::SocketError) {
        // An error while still connected, such as a failed write, does not end the connection, so
        // only errors outside the connected state report closed.
        if (socket_.state() != QAbstractSocket::ConnectedState)
            ended();
    });
}

void LineSocket::connectToHost(const QString &host, quint16 port)
{
    buffer_.clear();
    closedSent_ = false;
    socket_.connectToHost(host, port);
}

bool LineSocket::isOpen() const { return socket_.state() == QAbstractSocket::ConnectedState; }

bool LineSocket::sendLine(const QString &line)
{
    if (!isOpen())
        return false;
    return socket_.write(cp1252::fromUnicode(line) + "\r\n") >= 0;
}

void LineSocket::close()
{
    // What was sent last (a "QUIT") still goes out before the connection ends.
    socket_.flush();
    socket_.disconnectFromHost();
}

void LineSocket::readAvailable()
{
    buffer_ += socket_.readAll();
    qsizetype end;
    while ((end = buffer_.indexOf('\n')) >= 0) {
        QByteArray line = buffer_.left(end);
        buffer_.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        Q_EMIT lineReceived(cp1252::toUnicode(line));
        // A slot on lineReceived may have closed the connection; the lines still buffered are then
        // not emitted.
        if (!isOpen())
            return;
    }
    // What remains after the loop is an unfinished line, and past maxLineBytes the peer is cut
    // off.
    if (buffer_.size() > maxLineBytes) {
        buffer_.clear();
        close();
    }
}

} // namespace tivra
