#pragma once
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpSocket>

#include <functional>

// The program's TCP client socket: a QTcpSocket on the GUI thread whose events (read, connect,
// close) arrive through the event loop, so nothing here ever blocks painting. Sends are queued by
// Qt and drained while the caller's event loop runs. Ending a socket twice is harmless.
namespace tivra {

class TSocket : public QObject
{
    Q_OBJECT
public:
    explicit TSocket(QObject *parent = nullptr);
    ~TSocket() override;

    // Resolves a name (while the event loop runs) and starts a non-blocking connect; 0 when
    // started, -1 when the name does not resolve (nothing is attempted then).
    int Connect(const QString &host, quint16 port = 0);
    // Queues every byte and waits, processing events, until they left or the connection ended;
    // the length of the data, 0 when the socket is closed or the program is ending. A peer that
    // takes nothing for nSendTimeOut seconds ends the connection (and the send gives 0).
    qint64 Send(const QByteArray &data);
    qint64 SocketSend(const QByteArray &data) { return Send(data); }
    // Bytes available now (empty when the socket was ended).
    QByteArray Recv();
    // Ends the connection and unregisters; calling it again does nothing.
    void End();
    void Close() { End(); }
    void RemoveSock() { End(); }
    // The peer's address as dotted text.
    QString ClientIP() const;
    bool connectedNow() const;
    // Processes data that arrived and was not announced (it came while an event loop ran
    // inside a read handler); never re-enters a read in progress.
    void readNow();

    quint16 nPort = 0;
    QString cIP;
    // -1 before the first connect, 1 while the socket exists, 0 after it ended.
    int nSocket = -1;
    bool lSending = false;
    int nSendTimeOut = 120;
    bool lClose = false;
    bool lCancel = false;

    std::function<void(TSocket &)> bRead, bClose, bConnect;
    // When and from where the socket was made ("dd/mm/yyyy hh-mm-ss", CR LF, the call stack).
    QString PilhaFuncoes;

    // Sockets alive (made and not ended), and how many may live before each new one writes
    // where every live one was made to a "PilhaSockets" log: 200, or 5 in development mode.
    static qsizetype liveCount();
    static int liveThreshold();

Q_SIGNALS:
    // Any event that may end a wait: data, connection made, connection ended.
    void activity();

protected:
    virtual void OnRead();
    virtual void OnClose();
    virtual void OnConnect();
    QTcpSocket *socket() { return socket_; }

private:
    void registerSocket();

    QPointer<QTcpSocket> socket_;
    bool reading_ = false;
};

} // namespace tivra
