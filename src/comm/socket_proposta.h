#pragma once
#include "comm/bqs_socket.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QTemporaryFile>

#include <functional>
#include <memory>

// A session with the central's server (port 21589): greeting, login (037/038), one command at a
// time with its wait, and the replies parsed into their holders and the local tables.
//
// THREADING: GUI thread only. Replies are processed while a wait runs its event loop; every
// table write of one reply is one transaction. After a time-out the session is ended, so a
// late reply can never be taken for the answer to the next command.
//
//   auto s = AbreConexao(main);                 // connected when s->lConectado
//   if (s->lConectado && s->ValidaUsuario()) {
//       s->porteiraFechada(agenda);              // one method per command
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

class TSocketProposta : public TSocketEstoque
{
    Q_OBJECT
public:
    explicit TSocketProposta(QObject *parent = nullptr);
    ~TSocketProposta() override;

    static constexpr quint16 defaultPort = 21589;

    // Sends "<code> <payload>" (the code alone when payload is null), and waits for the reply to
    // that code with the session's time-out, or `timeoutSeconds` when given (which then stays the
    // session's time-out, as every command with its own time-out leaves it).
    bool Comando(const QString &code, const QString &payload = QString(), int timeoutSeconds = 0);
    bool SendCripto(const QString &text) { return SendCmd(text); }
    // The payload of the last reply awaited (after its code and blank).
    QString replyText() const { return reply_; }

    // Login: 037 with the stores' codes and their proof, then 038. False after telling the user.
    bool ValidaUsuario();

    // The commands. Each resets its reply flags, sends, waits, and answers as its comment says.
    bool BuscaPauta(const QStringList &stores); // 039 agenda file, imported; then 043 and 065
    bool porteiraFechada(const QString &agenda); // 042: true unless "LIBERADO" came
    bool BuscaMarcas();                          // 043 brands into aMarcas
    bool ListaSolicitacoes(const QString &store, const QDate &from, const QDate &to); // 044
    bool BuscaNFSaida(const QString &store, const QString &lastInvoice, const QDate &since); // 045
    bool BuscaProdutosCadastro(const QList<QPair<QString, QString>> &keys); // 046
    bool BuscaContaAPagar(const QString &store, const QDate &since);        // 047
    bool Edital();                                                           // 048
    bool enviaSolicitacao(const QString &path);                              // 049: envioOK
    bool ImportaSolicitacoes();                                              // 050: ImportaOK
    bool PegaCodigoTIV(const QString &request);                              // 051 into codigoTIV
    bool BuscaBoleto(const QString &store, const QString &bill);             // 054 into cPDF
    bool BuscaXMLNFe(const QString &invoice);                                // 055 into cPDF
    bool ListaSolicitacoesCompra(const QString &store, const QDate &from, const QDate &to); // 056
    bool CarregaItemSol(const QString &centralRequest);                                    // 057
    bool consultaLimite(const QString &store); // 061: records in msgResult, envioOK
    bool EditalPauta();                        // 065
    // 058: purchases ("01") and, with all, partners ("02"), each record's fields in `records`.
    bool BuscaCampanhas(const QStringList &stores, bool withAll);
    // 059: the purchase saved (id 0 for a new one); its id in idRegistro.
    bool GravaCompra(qint64 id, const QString &partner, const QString &store, const QDate &date, double value,
                     const QString &note);
    bool ExcluirCompra(qint64 id); // 060

    // Where the replies are stored: the installation's database. Null: replies that write
    // tables are refused.
    db::Connection *connection = nullptr;
    // The login's shared secret; never logged nor shown.
    QString loginSalt;
    // A file reply larger than this ends the session.
    qint64 maxFileBytes = 1024LL * 1024 * 1024;

    // What the window that waits shows (its message label and progress bar).
    std::function<void(const QString &text)> onMessage;
    std::function<void(int done, int total)> onProgress;

    // Login state.
    QString codigoUsuario, chaveUsuario, chaveServidor, chaveCripto, codigoCripto;
    // Progress of the reply being received.
    qint64 nLenRecebido = 0;
    qint64 nLenRecebidoAnterior = 0;
    qint64 nSec_Cmd = 0;
    qint64 nSec_Min = 0;

    // Reply holders.
    QList<QPair<QString, QString>> aMarcas;
    struct TipoCotacao
    {
        QString codigo, nome;
        double numero = 0;
    };
    QList<TipoCotacao> aTipoCotacao;
    QString codigoLista;
    QDate DataValida;
    QString codigoTIV;
    QString cPDF;
    QList<ReplyRecord> records; // records of the last list reply (033, 034, 035, 044, 058)
    QStringList limites;        // 061: limit, open invoices, open requests per record
    qint64 idRegistro = 0;      // 059
    bool lRecebeuPropostas = false, lRecebeuMarcas = false, lRecebeuListaSolicitacoes = false,
         lRecebeuListaSol = false, lRecebeuProdutosCadastro = false, lRecebeuArq = false,
         lRecebeuEdital = false, NovoEdital = false, lRecebeuContas = false, lRecebeuXML = false,
         lRecebeuCampanha = false, PorteiraOK = false, envioOK = false, ImportaOK = false,
         lGravouCompra = false;
    int QtdeNotas = 0;
    // The stores the agenda import keeps pre-defined quantities for.
    QStringList lojas;
    // The stores' invoice import writes the refresh of its store only when it succeeded.
    bool importOk = false;

protected:
    void OnRead() override;
    void UpdateWait(qint64 nowMs, qint64 startMs, WaitUntil &wait) override;

private:
    void dispatch(const QByteArray &line);
    void reply(const QString &code, const QString &payload);
    void internalError();
    bool startFile(const QString &code);
    void endFile();
    void dropFile();
    void setMessage(const QString &text);
    bool send(const QString &code, const QString &payload, int timeoutSeconds);

    // The tables' work of each reply, in one transaction; false after telling the user.
    bool importAgenda();
    bool importInvoices();
    bool importProducts(const QString &payload);
    bool importPayables(const QString &payload);
    bool importRequestList(const QString &payload);
    bool importRequestItems(const QString &payload, const QString &centralRequest);
    bool writeNotice(const QString &path);

    QString reply_;       // payload of the reply awaited
    QStringList lines_;   // lines of a reply of several lines (058)
    std::unique_ptr<QTemporaryFile> oFile;
    bool fileMode_ = false;
    QString fileCode_;
    qint64 lastProgressMs_ = 0;
    qint64 lastDataMs_ = 0;
};

// The host of the central's server: [ESTOQUE] Servidor50 in the settings, otherwise the host
// of the server directory's "QVM" system for the central, without a leading "FTP.".
QString centralServerHost(MainForm &main);
// Opens a session with the central's server and waits for its greeting (10 seconds). The
// caller tests lConectado and owns the session. Settings of [ESTOQUE]: Servidor50 (host),
// Porta50 (port, 21589 when absent), ChaveLogin (the login's secret), LimiteRespostaMB.
std::unique_ptr<TSocketProposta> AbreConexao(MainForm &main);

} // namespace tivra
