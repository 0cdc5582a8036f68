#pragma once
#include <QByteArray>
#include <QObject>
#include <QTcpSocket>

// A TCP connection that speaks in lines: text in Windows-1252, lines ended by CR LF on the way
// out; on the way in, bytes are kept until a whole line has arrived (a line split over two
// packets, or two lines in one, are handled), and the line is handed over without its end.
// It lives on the GUI thread; wait on its signals with WaitUntil.
namespace tivra {

class LineSocket : public QObject
{
    Q_OBJECT
public:
    // A peer that sends more than this without a line end is cut off.
    static constexpr qsizetype maxLineBytes = 8 * 1024 * 1024;

    explicit LineSocket(QObject *parent = nullptr);

    void connectToHost(const QString &host, quint16 port);
    bool isOpen() const;
    // Sends the text and CR LF; false when the connection is not open.
    bool sendLine(const QString &line);
    void close();
    QTcpSocket &socket() { return socket_; }

Q_SIGNALS:
    void connected();
    void lineReceived(const QString &line);
    // The connection ended or could not be made.
    void closed();

private:
    void readAvailable();

    QTcpSocket socket_;
    QByteArray buffer_;
    bool closedSent_ = false;
};

} // namespace tivra
