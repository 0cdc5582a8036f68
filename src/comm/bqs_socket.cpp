/*
 * TBQSSocket collects received bytes in Buffer, cuts them at CR LF and decodes each line from
 * Windows-1252. processLine then splits an upper-case code from its arguments for Processa.
 * TSocketEstoque overrides processLine: while lConectando the line is the greeting, and afterwards
 * each whole line goes to its Processa, which fills msgResult by Status and sets Processado once
 * the reply is complete. Wait runs a WaitUntil under BusyScope and shows the alerts collected
 * during the wait only after the loop has returned.
 */
#include "comm/bqs_socket.h"

#include "base/clock.h"
#include "base/cp1252.h"
#include "base/dev_mode.h"
#include "base/log_file.h"
#include "base/wait_busy.h"
#include "base/wait_until.h"

namespace tivra {

namespace {

const QString kTitle = QStringLiteral("BQS");

} // namespace

TBQSSocket::TBQSSocket(QObject *parent) : TSocket(parent)
{
    const QDateTime now = clock::now();
    DataInicial = now.date();
    HoraInicial = now.time().toString(QStringLiteral("hh:mm:ss"));
    UserOK = ISDESENVOLVIMENTO();
}

bool TBQSSocket::SendCmd(const QString &text)
{
    msgResultado.clear();
    return Send(cp1252::fromUnicode(text) + "\r\n") > 0;
}

bool TBQSSocket::Espera(const bool &flag, int seconds)
{
    WaitUntil wait(seconds * 1000);
    wait.wakeOn(this, &TSocket::activity);
    const WaitEnd end = wait.run([&] {
        // Each test calls readNow before looking at the flag, so lines handled there can set it.
        readNow();
        return flag || lClose;
    });
    if (end == WaitEnd::TimedOut)
        lTempoExcedido = true;
    // A close ends the wait as Done, but the answer is false because the flag is still unset.
    return flag && end == WaitEnd::Done;
}

void TBQSSocket::LogErro(const QString &text)
{
    if (!cLogErro.isEmpty())
        MLOGFILE(cLogErro, text);
}

void TBQSSocket::Processa(const QString &, const QString &) {}

void TBQSSocket::OnRead()
{
    Buffer += Recv();
    qsizetype end;
    // nSocket is tested before every line, so lines left over after it drops to zero stay in
    // Buffer.
    while (nSocket != 0 && (end = Buffer.indexOf("\r\n")) >= 0) {
        const QByteArray line = Buffer.left(end);
        Buffer.remove(0, end + 2);
        processLine(line);
    }
    // Only the unterminated rest is measured, because complete lines were already removed.
    if (Buffer.size() > maxLineBytes)
        tooLarge();
}

void TBQSSocket::processLine(const QByteArray &bytes)
{
    QString line = cp1252::toUnicode(bytes);
    // For example, "ok 12 3" gives the code "OK" and the arguments "12 3".
    if (!line.isEmpty() && (line.front() == u' ' || line.front() == u'\r' || line.front() == u'\n'))
        line.remove(0, 1);
    line = line.trimmed();
    const qsizetype blank = line.indexOf(u' ');
    const QString code = (blank < 0 ? line : line.left(blank)).toUpper();
    if (!code.isEmpty())
        Processa(code, blank < 0 ? QString() : line.mid(blank + 1));
}

void TBQSSocket::tooLarge()
{
    Buffer.clear();
    lExcedeuTamanho = true;
    End();
}

TSocketEstoque::TSocketEstoque(QObject *parent) : TBQSSocket(parent) {}

int TSocketEstoque::Connect(const QString &host, quint16 port)
{
    cIPServer = host;
    return TSocket::Connect(host, port);
}

void TSocketEstoque::UpdateWait(qint64, qint64, WaitUntil &) {}

bool TSocketEstoque::Wait()
{
    BusyScope busy;
    const qint64 start = clock::elapsedMs();
    forceTimeOut_ = false;
    // The limit is at least one second, and the condition is re-tested every 200 ms.
    WaitUntil wait(qMax(1, nTimeOut) * 1000, 200);
    wait.wakeOn(this, &TSocket::activity);
    WaitEnd end = wait.run([&] {
        readNow();
        UpdateWait(clock::elapsedMs(), start, wait);
        return Processado || lError || lClose || forceTimeOut_;
    });
    // A time-out forced by UpdateWait counts as a time-out but raises no time-out alert.
    if (forceTimeOut_)
        end = WaitEnd::TimedOut;
    // Even a Done wait fails when the program started ending meanwhile.
    bool ok = end == WaitEnd::Done && Processado && !lError && !lClose && !programEnding();
    if (end == WaitEnd::TimedOut) {
        lTempoExcedido = true;
        if (!forceTimeOut_)
            alert(QStringLiteral("ATENÇÃO: O sistema atingiu o tempo limite de espera"));
        End();
        ok = false;
    } else if (end == WaitEnd::Ended) {
        lTempoExcedido = true;
        End();
        ok = false;
    }
    if (lExcedeuTamanho)
        alert(QStringLiteral("A resposta do servidor da central passou do tamanho permitido e a conexão foi "
                             "encerrada.\r\nTente de novo; se continuar, fale com o suporte técnico."));
    showAlerts();
    return ok;
}

void TSocketEstoque::showAlerts()
{
    // The list is emptied first, so alerts are never shown twice, and when the program is ending
    // they are dropped unseen.
    const QStringList alerts = std::exchange(pendingAlerts_, {});
    if (programEnding())
        return;
    for (const QString &text : alerts)
        showAlert(text);
}

void TSocketEstoque::showAlert(const QString &text) { report(notice, Notice::Kind::Alert, text, kTitle); }

void TSocketEstoque::processLine(const QByteArray &bytes)
{
    const QString line = cp1252::toUnicode(bytes).trimmed();
    if (lConectando) {
        greeting(line);
        return;
    }
    Processa(QString(), line);
}

void TSocketEstoque::greeting(const QString &line)
{
    lConectando = false;
    Processado = true;
    // Only a greeting that starts with "220 " counts as connected; in either case Processado ends
    // the wait.
    lConectado = line.startsWith(QLatin1String("220 "));
    msgResult = lConectado ? QStringLiteral("CONECTADO") : QStringLiteral("ERRO AO CONECTAR/.ERROR./");
    if (!lConectado)
        msgResultado = line;
}

void TSocketEstoque::Processa(const QString &, const QString &line)
{
    static const QStringList single = {QStringLiteral("002"), QStringLiteral("003"), QStringLiteral("004"),
                                       QStringLiteral("027")};
    static const QStringList multi = {QStringLiteral("001"), QStringLiteral("026"), QStringLiteral("032"),
                                      QStringLiteral("025")};
    // Single-line statuses replace msgResult and finish at once. Multi-line statuses keep
    // appending until the text holds the end or error marker. Any other Status leaves the line
    // unused.
    if (single.contains(Status)) {
        msgResult = line + QStringLiteral("\r\n");
        Processado = true;
    } else if (multi.contains(Status)) {
        msgResult += line + QStringLiteral("\r\n");
        if (msgResult.contains(QLatin1String("/.END./")) || msgResult.contains(QLatin1String("/.ERROR./")))
            Processado = true;
    }
}

} // namespace tivra
