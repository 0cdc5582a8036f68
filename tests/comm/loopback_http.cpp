/*
 * Serves canned HTTP/1.0 answers on an OS-chosen local port. Each connection's bytes are gathered
 * until the blank line that ends the headers, then answered from the reply registered for the
 * request path, and the connection is closed.
 */
#include "loopback_http.h"

#include <QTcpSocket>

namespace tivra::test {

LoopbackHttp::LoopbackHttp()
{
    // Port 0 lets the system choose a free port, which base() reads back.
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = server_.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString LoopbackHttp::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort());
}

void LoopbackHttp::answer(QTcpSocket *socket)
{
    // Partial reads are kept on the socket as a property until the header end arrives, so a
    // request split across readyRead signals is answered only once.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n"))
        return;
    ++requests_;
    // The path is the second space-separated token of the request line. Unknown paths get a 404.
    const QByteArray path = request.split(' ').value(1);
    const Reply reply = replies_.value(path, Reply{404, "nada aqui"});
    // A non-negative announced value lets a test claim more or fewer bytes than the body holds.
    const qsizetype announced = reply.announced < 0 ? reply.body.size() : reply.announced;
    socket->write("HTTP/1.0 " + QByteArray::number(reply.status) + " X\r\nContent-Length: "
                  + QByteArray::number(announced) + "\r\nConnection: close\r\n\r\n" + reply.body);
    socket->disconnectFromHost();
}

} // namespace tivra::test
