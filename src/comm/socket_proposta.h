#pragma once
#include "comm/outcome.h"
#include "comm/bqs_socket.h"

#include <QDate>
#include <QStringList>
#include <QTemporaryFile>

#include <functional>
#include <memory>

// A session with the central's server (port 21589): greeting, login (037/038), one command at a
// time with its wait, the framing of lines and file replies, and the unsolicited 040. What a
// reply means is its command's business: each command is an object of comm/central/ that sends
// through the session and takes the lines of its reply (CentralReply).
//
// THREADING: GUI thread only. Replies are processed while a wait runs its event loop; every
// table write of one reply is one transaction. After a time-out the session is ended, so a
// late reply can never be taken for the answer to the next command.
//
//   auto s = AbreConexao(main, showNotice);      // connected when s->lConectado
//   if (s->lConectado && s->ValidaUsuario()) {
//       central::Gate gate(*s);                  // one object per command
//       if (gate.run(agenda).ok()) ...
//       s->Comando("999", "ESTATISTICA");       // or any command and its payload
//   }
//   s->End();
namespace tivra {

namespace db {
class Connection;
}
class MainForm;

// Fields of one reply record: NUL-separated texts.
using ReplyRecord = QStringList;

// The lines of one reply, as its command reads them.
class CentralReply
{
public:
    virtual ~CentralReply() = default;
    // A line carrying the awaited code, with its payload (after code and blank); true when the
    // reply is complete.
    virtual bool take(const QString &code, const QString &payload) = 0;
    // Whether this line (whole) announces a file: the next line, up to its CR LF, is the file.
    virtual bool announcesFile(const QString &line) const
    {
        Q_UNUSED(line);
        return false;
    }
    // Whether the wait shows the progress of a long transfer and gives up on a server that
    // prepares it for more than two minutes.
    virtual bool longTransfer() const { return false; }
};

class TSocketProposta : public TSocketEstoque
{
    Q_OBJECT
public:
    explicit TSocketProposta(QObject *parent = nullptr);
    ~TSocketProposta() override;

    static constexpr quint16 defaultPort = 21589;

    // Sends "<code> <payload>" (the code alone when payload is null), and waits until `reply`
    // took the whole reply to that code, with the session's time-out, or `timeoutSeconds` when
    // given (which then stays the session's time-out, as every command with its own time-out
    // leaves it).
    bool send(CentralReply &reply, const QString &code, const QString &payload, int timeoutSeconds);
    // Any command; its reply's payload in replyText() (and in msgResult for 036, 053 and 999).
    bool Comando(const QString &code, const QString &payload = QString(), int timeoutSeconds = 0);
    bool SendCripto(const QString &text) { return SendCmd(text); }
    QString replyText() const { return reply_; }

    // Login: 037 with the stores' codes and their proof, then 038. False after telling the user.
    bool ValidaUsuario();

    // The file of the last file reply, whole; null when none came. dropFile() removes it.
    QTemporaryFile *receivedFile() const { return fileMode_ ? nullptr : oFile.get(); }
    void dropFile();

    // What the commands report: the waiting window's message and progress, and notices.
    void setMessage(const QString &text);
    void setProgress(int done, int total);
    void notify(const Notice &notice);

    // Where the replies are stored: the installation's database. Null: replies that write
    // tables are refused.
    db::Connection *connection = nullptr;
    // The login's shared secret; never logged nor shown.
    QString loginSalt;
    // A file reply larger than this ends the session.
    qint64 maxFileBytes = 1024LL * 1024 * 1024;

    // What the window that waits shows (its message label and progress bar), and who shows
    // the session's notices (refusals, the central's texts).
    std::function<void(const QString &text)> onMessage;
    std::function<void(int done, int total)> onProgress;
    NoticeSink onNotice;

    // Login state.
    QString codigoUsuario, chaveUsuario, chaveServidor, chaveCripto, codigoCripto;
    // Progress of the reply being received.
    qint64 nLenRecebido = 0;
    qint64 nLenRecebidoAnterior = 0;
    // The agenda the central announced (040, unsolicited) or the last agenda imported.
    QString codigoLista;
    QDate DataValida;

protected:
    void OnRead() override;
    void UpdateWait(qint64 nowMs, qint64 startMs, WaitUntil &wait) override;
    void showAlert(const QString &text) override;

private:
    void dispatch(const QByteArray &line);
    void internalError();
    bool startFile();

    CentralReply *active_ = nullptr; // the reply awaited
    QString reply_;                  // payload of the last Comando's reply
    std::unique_ptr<QTemporaryFile> oFile;
    bool fileMode_ = false;
    QByteArray fileTail_; // the last bytes written to the file
    qint64 lastProgressMs_ = 0;
    qint64 lastDataMs_ = 0;
};

// The host of the central's server: [ESTOQUE] Servidor50 in the settings, otherwise the host
// of the server directory's "QVM" system for the central, without a leading "FTP.".
QString centralServerHost(MainForm &main);
// Opens a session with the central's server and waits for its greeting (10 seconds); its
// notices, and why it did not connect, go to `tell`. The caller tests lConectado and owns the
// session. Settings of [ESTOQUE]: Servidor50 (host), Porta50 (port, 21589 when absent),
// ChaveLogin (the login's secret), LimiteRespostaMB.
std::unique_ptr<TSocketProposta> AbreConexao(MainForm &main, NoticeSink tell);

} // namespace tivra
