#pragma once
#include <QByteArray>
#include <QHash>
#include <QTcpServer>

namespace tivra::test {

// A small HTTP/1.0 server on 127.0.0.1 for the refresh tests: each path gets a canned answer.
class LoopbackHttp : public QObject
{
public:
    struct Reply
    {
        int status = 200;
        QByteArray body;
        // Bytes announced in Content-Length; -1 announces the body's own size.
        qsizetype announced = -1;
    };

    LoopbackHttp();
    void serve(const QByteArray &path, Reply reply) { replies_.insert(path, reply); }
    QString base() const;
    int requests() const { return requests_; }

private:
    void answer(QTcpSocket *socket);
    QTcpServer server_;
    QHash<QByteArray, Reply> replies_;
    int requests_ = 0;
};

} // namespace tivra::test
