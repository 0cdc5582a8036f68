/*
 * Frames the byte stream of a session with the central's server and routes each reply to its
 * handler. OnRead appends received bytes to Buffer and cuts them into CR LF lines for dispatch.
 * While a file reply is open, it instead streams the bytes into a temporary file until the file's
 * closing CR LF. dispatch turns codes of 500 and up into alerts, starts file mode when the active
 * CentralReply recognises a header, keeps the unsolicited 040 agenda, and hands lines carrying
 * cmdEnvio to that reply. send sets active_ only for one SendCmd and Wait, UpdateWait reports long
 * transfers during that wait, and ValidaUsuario runs the 037 login before sending 038.
 */
#include "comm/socket_proposta.h"

#include "base/clock.h"
#include "base/cp1252.h"
#include "base/date_text.h"
#include "base/wait_until.h"
#include "data/data_source.h"
#include "data/db/database.h"

#include <QCryptographicHash>
#include <QDir>

namespace tivra {

namespace {

// Found anywhere in the received bytes, in line mode or file mode, this ends the current reply as
// a server-side internal error (see OnRead).
const QByteArray kMarker = QByteArrayLiteral("<__ERRO_INTERNO__>");
// How much of the file's end is kept to find the error text of a marker that came after it.
constexpr qsizetype kFileTail = 16 * 1024;

// How many bytes at the end of `data` may be the start of a marker still on its way.
qsizetype markerStartAtEnd(const QByteArray &data)
{
    // Tries the longest prefix first, at most one byte shorter than the marker, because a whole
    // marker is already caught by indexOf in OnRead. Example: the marker has 18 bytes, so for data
    // ending in "<__ERRO" n runs down from 17 and returns 7.
    for (qsizetype n = qMin(data.size(), kMarker.size() - 1); n > 0; --n)
        if (data.endsWith(QByteArrayView(kMarker.constData(), n)))
            return n;
    return 0;
}

// Hashes the CP1252 bytes of the text, not UTF-8, and returns 32 lower-case hex digits. Both login
// proofs in ValidaUsuario go through it.
QString md5(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(cp1252::fromUnicode(text), QCryptographicHash::Md5).toHex());
}

// Separates fields inside payloads: the 040 reply, the login reply and the 037 request all use it.
const QChar NUL(0);

// A reply read by a function: the login's and Comando's.
class FunctionReply : public CentralReply
{
public:
    // Wraps a callable so a one-off reply needs no subclass. take() always reports the reply
    // complete, so the first line carrying the awaited code ends the command.
    explicit FunctionReply(std::function<void(const QString &, const QString &)> take) : take_(std::move(take)) {}
    bool take(const QString &code, const QString &payload) override
    {
        take_(code, payload);
        return true;
    }

private:
    std::function<void(const QString &, const QString &)> take_;
};

} // namespace

// Until the first send, dispatch compares every incoming code with this value.
TSocketProposta::TSocketProposta(QObject *parent) : TSocketEstoque(parent)
{
    cmdEnvio = QStringLiteral("XXX");
}

// Removes any temporary file before the session is closed.
TSocketProposta::~TSocketProposta()
{
    dropFile();
    End();
}

// Each of these reports goes nowhere when its handler is not set.
void TSocketProposta::setMessage(const QString &text)
{
    if (onMessage)
        onMessage(text);
}

void TSocketProposta::setProgress(int done, int total)
{
    if (onProgress)
        onProgress(done, total);
}

void TSocketProposta::notify(const Notice &notice)
{
    if (onNotice)
        onNotice(notice);
}

// The wait's alerts (time-out, error replies, the server's internal error) are notices too.
void TSocketProposta::showAlert(const QString &text) { notify({Notice::Kind::Alert, text, QStringLiteral("BQS")}); }

// Everything received accumulates in Buffer and is consumed line by line or, in file mode, written
// straight into oFile. Only an unfinished line or bytes held back at a file's end stay behind.
void TSocketProposta::OnRead()
{
    Buffer += Recv();
    // The marker is checked before any framing, so it wins over a partial line or an open file;
    // internalError then discards everything in Buffer.
    if (const qsizetype marker = Buffer.indexOf(kMarker); marker >= 0) {
        // In a file the error text may have been written before the marker came.
        const QByteArray seen = (fileMode_ ? fileTail_ : QByteArray()) + Buffer.left(marker);
        // The message starts at the last "500 " before the marker, possibly inside the file's kept
        // tail. When there is none, all bytes before the marker in Buffer become the message.
        const qsizetype start = seen.lastIndexOf("500 ");
        msgResult = cp1252::toUnicode(start < 0 ? Buffer.left(marker) : seen.mid(start));
        internalError();
        return;
    }
    // Each pass consumes one line or one file chunk, and the loop stops once the socket is gone or
    // Buffer is empty.
    while (nSocket != 0 && !Buffer.isEmpty()) {
        if (fileMode_) {
            qsizetype end = Buffer.indexOf("\r\n");
            // A CR at the end may be the first half of the file's end, and the last bytes the
            // start of the server's error marker cut by the packets: both wait for what follows,
            // so a file that the marker ends never gets its first half imported.
            const qsizetype held = qMax<qsizetype>(markerStartAtEnd(Buffer), Buffer.endsWith('\r') ? 1 : 0);
            // Example: Buffer "abc\r" with no CR LF holds back 1 byte, so 3 are written and "\r"
            // waits. Buffer "xyz<__E" holds back 4.
            qsizetype take = end >= 0 ? end : Buffer.size() - held;
            if (take > 0) {
                // The limit counts only file bytes written so far. Exceeding it drops the partial
                // file before tooLarge, and the header says that ends the session.
                if (nLenRecebido + take > maxFileBytes) {
                    dropFile();
                    tooLarge();
                    return;
                }
                // A short write abandons the reply. The error text is read before dropFile
                // destroys the file object.
                if (oFile->write(Buffer.constData(), take) != take) {
                    const QString why = oFile->errorString();
                    dropFile();
                    lError = true;
                    alert(QStringLiteral("Não foi possível gravar a resposta do servidor na pasta temporária: ") + why);
                    End();
                    return;
                }
                nLenRecebido += take;
                // fileTail_ keeps at most the last kFileTail (16 KiB) bytes written, for the
                // marker handling above.
                fileTail_.append(Buffer.constData(), take);
                if (fileTail_.size() > kFileTail)
                    fileTail_.remove(0, fileTail_.size() - kFileTail);
            }
            // No CR LF yet, so the written bytes leave Buffer and the held bytes stay for the next
            // read.
            if (end < 0) {
                Buffer.remove(0, take);
                return;
            }
            // The closing CR LF is not written to the file. Leaving file mode makes receivedFile()
            // return the file, and bytes after it go through line framing on the next pass.
            Buffer.remove(0, end + 2);
            fileMode_ = false;
            oFile->flush();
            Processado = true;
            continue;
        }
        const qsizetype end = Buffer.indexOf("\r\n");
        if (end < 0) {
            // In line mode nLenRecebido is the size of the unfinished line, so UpdateWait sees
            // progress before any CR LF arrives. Past maxLineBytes the reply is too large.
            nLenRecebido = Buffer.size();
            if (Buffer.size() > maxLineBytes)
                tooLarge();
            return;
        }
        const QByteArray line = Buffer.left(end);
        Buffer.remove(0, end + 2);
        dispatch(line);
    }
}

// Clears every piece of reply state (buffer, file, byte counters) so nothing partial survives,
// then shows msgResult as an alert.
void TSocketProposta::internalError()
{
    lError = true;
    Buffer.clear();
    dropFile();
    nLenRecebido = nLenRecebidoAnterior = 0;
    Processado = true;
    alert(QStringLiteral("Erro: ") + msgResult);
}

void TSocketProposta::dispatch(const QByteArray &bytes)
{
    const QString line = cp1252::toUnicode(bytes);
    // While connecting, every line goes to greeting whatever its code.
    if (lConectando) {
        greeting(line);
        return;
    }
    const QString code = line.left(3);
    bool numeric = false;
    const int number = code.toInt(&numeric);
    // The statistics reply carries its own code (999), which is not an error.
    if (numeric && number >= 500 && code != cmdEnvio) {
        msgResult = line.mid(4);
        lError = true;
        Processado = true;
        if (!msgResult.isEmpty())
            alert(msgResult);
        return;
    }
    // A file reply announces its content line with a header.
    if (active_ && code == cmdEnvio && active_->announcesFile(line)) {
        startFile();
        return;
    }
    // Only a bare three-character code, or a code followed by a blank, counts as a coded line
    // here.
    if (line.size() >= 3 && (line.size() == 3 || line.at(3) == u' ')) {
        if (code == QLatin1String("040")) {
            // In the 040 payload, field 0 is the agenda code and field 3 a dd/MM/yyyy date.
            // Missing fields give an empty code or an invalid date, and a 040 never ends a wait.
            const QStringList f = line.mid(4).split(NUL);
            codigoLista = f.value(0).trimmed();
            DataValida = QDate::fromString(f.value(3).trimmed(), QStringLiteral("dd/MM/yyyy"));
            return;
        }
        // Only the reply to the command awaited is taken: anything else is stale.
        if (code == cmdEnvio) {
            // take returns false while a multi-line reply is still incomplete, so the wait
            // continues.
            if (active_ && active_->take(code, line.mid(4)))
                Processado = true;
            return;
        }
    }
    // Every line not handled above, including coded lines that do not match cmdEnvio, reaches the
    // base class with an empty first argument.
    TSocketEstoque::Processa(QString(), line);
}

// Opens a fresh file in the system temp folder, named with a timestamp and a random suffix. The
// previous file is removed first, so only the last file reply is kept.
bool TSocketProposta::startFile()
{
    dropFile();
    oFile = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/tivra-")
                                             + clock::now().toString(QStringLiteral("yyyyMMddhhmmss"))
                                             + QStringLiteral("-XXXXXX.tmp"));
    // On failure lError and Processado end the command, and file mode stays off, so the next line
    // is read as a line.
    if (!oFile->open()) {
        alert(QStringLiteral("Não foi possível criar o arquivo temporário da resposta do servidor: ")
              + oFile->errorString());
        oFile.reset();
        lError = true;
        Processado = true;
        return false;
    }
    fileMode_ = true;
    fileTail_.clear();
    // From here nLenRecebido counts only file bytes, which are checked against maxFileBytes.
    nLenRecebido = 0;
    return true;
}

void TSocketProposta::dropFile()
{
    fileMode_ = false;
    fileTail_.clear();
    oFile.reset(); // QTemporaryFile removes itself
}

// Runs during the wait with the current and starting times in milliseconds. Only replies whose
// longTransfer() is true get progress text or the two-minute limit.
void TSocketProposta::UpdateWait(qint64 nowMs, qint64 startMs, WaitUntil &wait)
{
    if (!active_ || !active_->longTransfer())
        return;
    // nLenRecebidoAnterior advances at most every 2 seconds below, so equal counts mean no new
    // bytes since the last progress update.
    if (nLenRecebido == nLenRecebidoAnterior) {
        if (nLenRecebido > 0) {
            // Bytes came earlier but none for 15 seconds: the stall is only reported, and the wait
            // is not cut short here.
            if (nowMs - lastDataMs_ > 15000)
                setMessage(QStringLiteral("NÃO ESTÁ RECEBENDO MAIS DADOS-SERVIDOR ESTÁ PARADO"));
        } else if (nowMs - startMs <= 120000) {
            setMessage(QStringLiteral("Aguarde...carregando dados no servidor. Operação [ ") + cmdEnvio
                       + QStringLiteral("]"));
        } else {
            setMessage(QStringLiteral("ATENÇÃO: O tempo para carregar os dados no servidor ultrapassou 2 minutos. "
                                      "Consulte o suporte técnico."));
            // After 120 seconds without a single byte, forceTimeOut_ is set; this is the giving up
            // that the header's longTransfer describes.
            forceTimeOut_ = true;
        }
        return;
    }
    lastDataMs_ = nowMs;
    // At most one progress message every 2 seconds, each also restarting the wait's clock.
    // Example: at 64000 ms after start with 150000 bytes, the text shows SECONDSTOTIME(64) and
    // "150000 bytes".
    if (nowMs - lastProgressMs_ > 2000) {
        lastProgressMs_ = nowMs;
        wait.restartClock();
        nLenRecebidoAnterior = nLenRecebido;
        setMessage(QStringLiteral("Operação: ") + cmdEnvio + QStringLiteral(". Já passou ")
                   + SECONDSTOTIME((nowMs - startMs) / 1000) + QStringLiteral(" mas continua recebendo dados (")
                   + QString::number(nLenRecebido) + QStringLiteral(" bytes recebidos). "));
    }
}

// A positive timeoutSeconds overwrites nTimeOut before the connection check, so it sticks even
// when the send is refused.
bool TSocketProposta::send(CentralReply &reply, const QString &code, const QString &payload, int timeoutSeconds)
{
    if (timeoutSeconds > 0)
        nTimeOut = timeoutSeconds;
    if (nSocket == 0 || lClose || !lConectado)
        return false;
    // Reply state is cleared before writing, so nothing left from an earlier command counts for
    // this one.
    Processado = false;
    lError = false;
    msgResult.clear();
    cmdEnvio = code;
    nLenRecebido = nLenRecebidoAnterior = 0;
    lastProgressMs_ = lastDataMs_ = clock::elapsedMs();
    // The reply may come while the command is still being written.
    active_ = &reply;
    const bool ok = SendCmd(payload.isNull() ? code : code + u' ' + payload) && Wait();
    // active_ is cleared whatever the outcome, so lines arriving between commands never reach a
    // reply object that may no longer exist.
    active_ = nullptr;
    return ok;
}

bool TSocketProposta::Comando(const QString &code, const QString &payload, int timeoutSeconds)
{
    FunctionReply reply([this](const QString &c, const QString &text) {
        reply_ = text;
        if (c == QLatin1String("036") || c == QLatin1String("053") || c == QLatin1String("999"))
            msgResult = text;
    });
    return send(reply, code, payload, timeoutSeconds);
}

bool TSocketProposta::ValidaUsuario()
{
    if (!lConectado || lError || lClose || programEnding() || !connection)
        return false;
    codigoUsuario.clear();
    {
        // codigoUsuario becomes every store code from lojas in sr_recno order, each followed by a
        // comma, e.g. "A,B,". A failed query leaves it empty.
        db::Statement st(*connection, QStringLiteral("SELECT CODIGO FROM lojas ORDER BY sr_recno"));
        while (st.ok() && st.step() == db::Statement::Step::Row)
            codigoUsuario += st.value(0).toString().trimmed() + u',';
    }
    const QString today = clock::today().toString(QStringLiteral("yyyyMMdd"));
    // The user's key is the MD5 of the store list, today's date as yyyyMMdd and the salt. The
    // reply is accepted when its first field equals the MD5 of that key.
    chaveUsuario = md5(codigoUsuario + today + loginSalt);
    UserOK = false;
    FunctionReply login([this](const QString &, const QString &payload) {
        const QStringList f = payload.split(NUL);
        if (f.size() == 2) {
            msgResult = f.at(0);
            // A payload that does not split into exactly two fields leaves UserOK false.
            UserOK = md5(chaveUsuario) == f.at(0).trimmed();
            chaveServidor = f.at(1);
        }
    });
    // send's result is not used: UserOK, set only by a well-formed reply, decides. The 600-second
    // time-out remains the session's afterwards.
    send(login, QStringLiteral("037"), codigoUsuario + NUL + chaveUsuario, 600);
    if (!UserOK && !lClose && !programEnding()) {
        QString stores = codigoUsuario;
        notify({Notice::Kind::Stop,
                QStringLiteral("ATENÇÃO: Não foi possível acessar Lojas:  ") + stores.replace(u',', QStringLiteral("  ")),
                {}});
    }
    if (UserOK && !lClose) {
        const QTime now = clock::now().time();
        // Seconds since midnight with two decimals, e.g. 13:05:07.250 gives "47107.25".
        const QString t = QString::number(now.msecsSinceStartOfDay() / 1000.0, 'f', 2);
        codigoCripto = md5(today + loginSalt + t + chaveServidor);
        chaveCripto.clear();
        // chaveCripto is empty here, so the 038 line ends with an empty third field, and this send
        // is not awaited.
        SendCripto(QStringLiteral("038 ") + t + NUL + codigoCripto + NUL + chaveCripto);
    }
    // Success needs the login proof and a session that is still connected, without error and not
    // closed.
    return UserOK && lConectado && !lError && !lClose && !programEnding();
}

} // namespace tivra
