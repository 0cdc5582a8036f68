#pragma once
#include "comm/outcome.h"
#include "comm/t_socket.h"

#include <QDate>
#include <QStringList>

// The line protocols of the central's servers, over TSocket. TBQSSocket splits what arrives
// into CR LF lines (Windows-1252) and hands each to Processa; TSocketEstoque adds the greeting,
// the reply wait with its time-out, and the stock replies.
namespace tivra {

class WaitUntil;

class TBQSSocket : public TSocket
{
    Q_OBJECT
public:
    explicit TBQSSocket(QObject *parent = nullptr);

    // Sends the text and CR LF; false when the connection is not open.
    bool SendCmd(const QString &text);
    // Waits, processing events, until `flag` is true; after `seconds` sets lTempoExcedido. False
    // when it timed out, the connection closed or the program is ending.
    bool Espera(const bool &flag, int seconds = 120);
    void LogErro(const QString &text);

    // A line or a file reply longer than this ends the connection: a peer that never ends its
    // line must not fill the memory.
    qint64 maxLineBytes = 16 * 1024 * 1024;

    QByteArray Buffer;
    QDate DataInicial;
    QString HoraInicial;
    bool UserOK = false;
    QString msgResultado;
    QString cLogErro;
    bool lTempoExcedido = false;
    // Set when the connection was ended for a line over the limit.
    bool lExcedeuTamanho = false;

    // Code (upper case) and arguments of one line.
    virtual void Processa(const QString &code, const QString &arguments);

protected:
    void OnRead() override;
    // One complete line, without its CR LF.
    virtual void processLine(const QByteArray &line);
    // Ends the connection because the peer sent more than the limit allows.
    void tooLarge();
};

class TSocketEstoque : public TBQSSocket
{
    Q_OBJECT
public:
    explicit TSocketEstoque(QObject *parent = nullptr);

    int Connect(const QString &host, quint16 port);
    // Waits for the current reply; true when it was processed and nothing went wrong. After a
    // time-out the connection is ended: a reply that comes later must not be taken for the
    // answer to another command.
    bool Wait();
    // Alerts collected while data was being processed, told once the wait is over (never from
    // inside a socket handler).
    void showAlerts();
    // Forgets the alerts collected and not shown yet (their text was told another way).
    void dropAlerts() { pendingAlerts_.clear(); }
    // Whoever opened the connection shows the alerts; empty: nobody is told.
    NoticeSink notice;

    int nTimeOut = 600;
    bool lConectando = false;
    bool lConectado = false;
    bool Processado = false;
    bool lError = false;
    QString msgResult;
    QString Status;
    QString cmdEnvio;
    QString cIPServer;

protected:
    // Called on every turn of the wait: now, the start of the wait (steady milliseconds). It may
    // move the inactivity reference (wait.restartClock()) or end the wait as timed out.
    virtual void UpdateWait(qint64 nowMs, qint64 startMs, WaitUntil &wait);
    void Processa(const QString &code, const QString &arguments) override;
    void processLine(const QByteArray &line) override;
    void greeting(const QString &line);
    void alert(const QString &text) { pendingAlerts_ << text; }
    // Shows one collected alert; a session that reports its notices to a sink sends it there.
    virtual void showAlert(const QString &text);
    // Set by UpdateWait to end the wait as timed out.
    bool forceTimeOut_ = false;

private:
    QStringList pendingAlerts_;
};

} // namespace tivra
