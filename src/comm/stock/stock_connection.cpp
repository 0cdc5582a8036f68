/*
 * Keeps one socket to the stock server and runs it as a command-reply exchange. open finds the
 * host and port, connects and waits, SendCMD resets the socket's per-command state and sends one
 * line, Read waits for the reply text, and quit sends QUIT and ends the socket. connected()
 * combines the socket's flags with the connection's own lError.
 */
#include "comm/stock/stock_connection.h"

#include "base/clock.h"
#include "base/ini_file.h"
#include "base/main_form.h"
#include "base/server_directory.h"
#include "base/wait_until.h"

namespace tivra::stock {

namespace {

const QString kSection = QStringLiteral("ESTOQUE");

} // namespace

QString stockServerHost(MainForm &main)
{
    QString host = main.oIni().value(kSection, QStringLiteral("Servidor30"), QString()).trimmed();
    if (host.isEmpty())
        if (TLoginXPZ *servers = main.oServers())
            host = servers->Get(QStringLiteral("QVM"), main.cID, clock::today()).Servidor->Dns.trimmed();
    // The check is upper-cased, so "ftp.host" also becomes "host".
    if (host.toUpper().startsWith(QLatin1String("FTP.")))
        host = host.mid(4);
    return host;
}

StockConnection::StockConnection(NoticeSink tell) : socket_(std::make_unique<TSocketEstoque>()), tell_(std::move(tell))
{
    socket_->notice = tell_;
}

StockConnection::~StockConnection() { quit(); }

bool StockConnection::open(MainForm &main)
{
    IniFile &ini = main.oIni();
    salt = ini.value(kSection, QStringLiteral("ChaveEstoque"), QString());
    const int configured = ini.value(kSection, QStringLiteral("Porta30"), QString()).trimmed().toInt();
    // A port setting that is no number, or is outside 1 to 65535, falls back to defaultPort. For
    // example, "abc", "0" and "70000" all do.
    return open(stockServerHost(main), configured > 0 && configured < 65536 ? quint16(configured) : defaultPort);
}

bool StockConnection::open(const QString &hostName, quint16 portNumber)
{
    host = hostName;
    port = portNumber;
    TSocketEstoque &s = *socket_;
    s.lConectando = true;
    // With an empty host no connection is tried, and the failure path below gives its alert.
    if (!host.isEmpty() && s.Connect(host, port) == 0) {
        WaitUntil wait(10000);
        wait.wakeOn(&s, &TSocket::activity);
        wait.run([&] {
            s.readNow();
            return s.lConectado || !s.lConectando || s.lClose;
        });
    }
    if (s.lConectado && !s.lClose)
        return true;
    s.End();
    lError = true;
    if (!programEnding())
        report(tell_, Notice::Kind::Alert,
               QStringLiteral("Não foi possível conectar ao servidor em \"") + host + QStringLiteral("\" porta ")
                   + QString::number(port)
                   + QStringLiteral(".\r\n\r\nAtenção: Verifique com seu técnico de rede se a porta de saída ")
                   + QString::number(port) + QStringLiteral(" do seu FireWall está liberada."),
               QStringLiteral("Estoque"));
    return false;
}

bool StockConnection::connected() const
{
    return socket_->lConectado && socket_->nSocket == 1 && !socket_->lClose && !lError && !programEnding();
}

bool StockConnection::SendCMD(const QString &line)
{
    TSocketEstoque &s = *socket_;
    // These are cleared before the connected() check, so even a command that is never sent leaves
    // no trace of an earlier reply.
    s.Status = line.left(3);
    s.Processado = false;
    s.lError = false;
    s.msgResult.clear();
    if (!connected())
        return false;
    return s.SendCmd(line);
}

QString StockConnection::Read()
{
    TSocketEstoque &s = *socket_;
    if (!connected() || !s.Wait()) {
        // This is the connection's lError, not the socket's one that SendCMD clears. Nothing here
        // resets it, so connected() stays false from now on.
        lError = true;
        return {};
    }
    return s.msgResult;
}

void StockConnection::quit()
{
    TSocketEstoque &s = *socket_;
    // Only the socket's flags are checked, so QUIT still goes out after lError was set.
    if (s.lConectado && s.nSocket == 1 && !s.lClose)
        s.SendCmd(QStringLiteral("QUIT"));
    s.End();
}

QStringList bodyLines(const QString &reply)
{
    QStringList lines = reply.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // Example: "head\r\nrow\r\nend\r\n" splits into four pieces. The trailing empty piece is
    // dropped, and mid(1, 1) keeps "row".
    return lines.size() > 2 ? lines.mid(1, lines.size() - 2) : QStringList();
}

} // namespace tivra::stock
