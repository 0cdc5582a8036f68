#pragma once
#include "comm/bqs_socket.h"
#include "comm/outcome.h"

#include <memory>

// A connection of its own with the central's stock server: connect (10 seconds), one command
// at a time (SendCMD, then Read), QUIT when it ends. What a command's reply means is its own
// file's business (stock_login, stock_list, stock_reserve, ...).
//
// THREADING: GUI thread only; Read runs the connection's wait, which processes events.
//
//   StockConnection stock(tell);
//   if (stock.open(main) && StockLogin(stock).run(store, password).ok()) ...
//   // the destructor sends QUIT and ends the connection on every path
namespace tivra {

class MainForm;

namespace stock {

// The stock server's host: [ESTOQUE] Servidor30 in the settings when not empty, otherwise the
// host of the server directory's "QVM" system for the central; without a leading "FTP.".
QString stockServerHost(MainForm &main);

class StockConnection
{
public:
    explicit StockConnection(NoticeSink tell);
    ~StockConnection();
    StockConnection(const StockConnection &) = delete;
    StockConnection &operator=(const StockConnection &) = delete;

    static constexpr quint16 defaultPort = 21589;

    // Connects to the host of the settings ([ESTOQUE] Servidor30, Porta30; ChaveEstoque is the
    // login digest's salt) and waits for the greeting; false after telling why.
    bool open(MainForm &main);
    bool open(const QString &host, quint16 port);

    // Prepares the connection for the reply of this command (its first three characters) and
    // sends it; false when nothing went out.
    bool SendCMD(const QString &line);
    // Waits for the reply: its text (each line followed by CR LF), or "" with lError set when no
    // whole reply came (time-out, closed connection).
    QString Read();
    // QUIT while connected, then the connection ends. Harmless when already closed.
    void quit();

    // Connected, no reply lost, the program not ending.
    bool connected() const;
    TSocketEstoque &socket() { return *socket_; }

    QString host;
    quint16 port = defaultPort;
    // The salt of the login digest; never logged nor shown.
    QString salt;
    // Set once a reply did not come whole: the connection then counts as failed.
    bool lError = false;

private:
    std::unique_ptr<TSocketEstoque> socket_;
    NoticeSink tell_;
};

// The data lines of a multi-line reply: every line between the heading and the terminator.
QStringList bodyLines(const QString &reply);

} // namespace stock
} // namespace tivra
