/*
 * Implements the session's individual commands. Each resets its own flags, builds a NUL-separated
 * payload, sends its three-digit code with a time-out, and then turns the payload left in reply_
 * into records, lists, flags or files. reply() sorts incoming replies by code: the 037 login, 058
 * campaign lines collected until FIM, proposal and list records, and message texts for 036, 053
 * and 999. Commands that receive a file import it and drop the temporary file before returning.
 * BuscaPauta chains on to BuscaMarcas and EditalPauta after a successful import.
 */
#include "comm/socket_proposta.h"

#include "base/application.h"
#include "base/cp1252.h"
#include "base/decimal_round.h"
#include "base/dialogs.h"
#include "base/main_form.h"
#include "base/pastas.h"
#include "comm/reply_records.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace tivra {

namespace {

const QChar NUL(0);
// Separates records in some payloads, as in the 046 request and the texts of the 050 reply.
const QChar RS(6);

// An invalid date is sent as an empty field.
QString dateText(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

QString md5hex(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(cp1252::fromUnicode(text), QCryptographicHash::Md5).toHex());
}

} // namespace

// Every branch except an unfinished 058 sets Processado, so a 058 reply completes only on its FIM
// line.
void TSocketProposta::reply(const QString &code, const QString &payload)
{
    if (code == QLatin1String("037")) {
        const QStringList f = payload.split(NUL);
        if (f.size() == 2) {
            msgResult = f.at(0);
            UserOK = md5hex(chaveUsuario) == f.at(0).trimmed();
            chaveServidor = f.at(1);
        }
        Processado = true;
        return;
    }
    if (code == QLatin1String("058")) {
        // Campaign lines come one by one until "FIM".
        if (payload.trimmed() == QLatin1String("FIM")) {
            lRecebeuCampanha = true;
            Processado = true;
        } else {
            // Lines are kept raw here and split into records by BuscaCampanhas after the wait.
            lines_ << payload;
        }
        return;
    }
    // The payload of every other code lands in reply_, which the command methods read once their
    // send returns.
    reply_ = payload;
    // A 133 reply clears only the quotation types and a 033 reply only the proposals, so receiving
    // both keeps each list.
    if (code == QLatin1String("033") || code == QLatin1String("133")) {
        // Proposals (033 only) and the quotation types that come with them.
        if (code == QLatin1String("133"))
            aTipoCotacao.clear();
        else
            records.clear();
        // Records shorter than two fields are skipped. Type 1 rows are proposals (033 only); type
        // 2 rows give a quotation type from field 1 trimmed, field 2 as is, and field 4 as a
        // number.
        for (const QStringList &r : replyRecords(payload)) {
            const QString type = r.value(0).trimmed();
            if (r.size() < 2)
                continue;
            if (type == QLatin1String("1") && code == QLatin1String("033")) {
                records.append(r);
            } else if (type == QLatin1String("2")) {
                QString ignored;
                aTipoCotacao.append({r.value(1).trimmed(), r.value(2), ReplyFields(r, &ignored).number(4)});
            }
        }
        // Once a 033 has arrived the flag stays true, even after a later 133.
        lRecebeuPropostas = lRecebeuPropostas || code == QLatin1String("033");
    } else if (code == QLatin1String("034") || code == QLatin1String("035")) {
        // 034 and 035 keep only type-1 records with at least two fields.
        records.clear();
        for (const QStringList &r : replyRecords(payload))
            if (r.size() > 1 && r.at(0).trimmed() == QLatin1String("1"))
                records.append(r);
    } else if (code == QLatin1String("036") || code == QLatin1String("053") || code == QLatin1String("999")) {
        msgResult = payload;
    }
    Processado = true;
}

// Store codes are sent single-quoted and comma-joined, then NUL and "sim" or "nao". Example:
// stores A and B with withAll give "'A','B'" NUL "sim". Returns true only when FIM arrived.
bool TSocketProposta::BuscaCampanhas(const QStringList &stores, bool withAll)
{
    lRecebeuCampanha = false;
    lines_.clear();
    records.clear();
    QStringList quoted;
    for (const QString &store : stores)
        quoted << u'\'' + store + u'\'';
    if (!send(QStringLiteral("058"), quoted.join(u',') + NUL + (withAll ? QStringLiteral("sim") : QStringLiteral("nao")), 20))
        return false;
    // Each collected line becomes one record split on NUL.
    for (const QString &line : std::as_const(lines_))
        records.append(line.split(NUL));
    return lRecebeuCampanha;
}

bool TSocketProposta::GravaCompra(qint64 id, const QString &partner, const QString &store, const QDate &date,
                                  double value, const QString &note)
{
    lGravouCompra = false;
    idRegistro = 0;
    // Fields in order: id, partner, store, dd/MM/yyyy date, roundedText(value, 2), note.
    const QString payload = QString::number(id) + NUL + partner + NUL + store + NUL + dateText(date) + NUL
                            + roundedText(value, 2) + NUL + note;
    if (!send(QStringLiteral("059"), payload, 10))
        return false;
    // A non-numeric reply parses to 0 and counts as failure; a positive id is kept in idRegistro.
    idRegistro = reply_.trimmed().toLongLong();
    lGravouCompra = idRegistro > 0;
    if (!lGravouCompra)
        MsgAlert(QStringLiteral("Não foi possível gravar o registro"));
    return lGravouCompra;
}

bool TSocketProposta::ExcluirCompra(qint64 id)
{
    lGravouCompra = false;
    if (!send(QStringLiteral("060"), QString::number(id), 10))
        return false;
    // Only "OK", in any case and with blanks trimmed, counts; anything else is shown together with
    // the code.
    lGravouCompra = reply_.trimmed().toUpper() == QLatin1String("OK");
    if (!lGravouCompra)
        MsgInfo(QStringLiteral("060 ") + reply_);
    return lGravouCompra;
}

// The result is inverted: true means closed, also when 042 could not be sent. It is open only when
// the trimmed reply is LIBERADO.
bool TSocketProposta::porteiraFechada(const QString &agenda)
{
    PorteiraOK = false;
    if (!send(QStringLiteral("042"), agenda, 10))
        return true;
    msgResult = reply_.trimmed();
    PorteiraOK = msgResult == QLatin1String("LIBERADO");
    if (!PorteiraOK)
        MsgAlert(msgResult, QStringLiteral("BQS"));
    return !PorteiraOK;
}

bool TSocketProposta::BuscaMarcas()
{
    aMarcas.clear();
    lRecebeuMarcas = false;
    if (!send(QStringLiteral("043"), QString(), 0))
        return false;
    // Type-1 records with at least two fields give one entry each from field 1 and field 2 (empty
    // when missing), both trimmed. The result is true only when at least one entry came.
    for (const QStringList &r : replyRecords(reply_))
        if (r.size() > 1 && r.at(0).trimmed() == QLatin1String("1"))
            aMarcas.append({r.at(1).trimmed(), r.value(2).trimmed()});
    lRecebeuMarcas = true;
    return !aMarcas.isEmpty();
}

bool TSocketProposta::ListaSolicitacoes(const QString &store, const QDate &from, const QDate &to)
{
    lRecebeuListaSolicitacoes = false;
    records.clear();
    if (!send(QStringLiteral("044"), store + NUL + dateText(from) + NUL + dateText(to), 0))
        return false;
    for (const QStringList &r : replyRecords(reply_))
        if (r.size() > 1 && r.at(0).trimmed() == QLatin1String("1"))
            records.append(r);
    // True once the reply came, even when it held no records.
    lRecebeuListaSolicitacoes = true;
    return true;
}

bool TSocketProposta::BuscaProdutosCadastro(const QList<QPair<QString, QString>> &keys)
{
    lRecebeuProdutosCadastro = false;
    QString payload;
    // Each key pair is written as first, NUL, second, then RS, so the payload ends with RS; an
    // empty list sends an empty payload.
    for (const auto &k : keys)
        payload += k.first + NUL + k.second + RS;
    if (!send(QStringLiteral("046"), payload, 0))
        return false;
    lRecebeuProdutosCadastro = importProducts(reply_);
    return lRecebeuProdutosCadastro;
}

bool TSocketProposta::BuscaContaAPagar(const QString &store, const QDate &since)
{
    lRecebeuContas = false;
    setMessage(QStringLiteral("Solicitando dados financeiros..."));
    if (!send(QStringLiteral("047"), store + NUL + dateText(since), 0))
        return false;
    lRecebeuContas = importPayables(reply_);
    return lRecebeuContas;
}

bool TSocketProposta::BuscaNFSaida(const QString &store, const QString &lastInvoice, const QDate &since)
{
    lRecebeuArq = false;
    importOk = false;
    // A reply that brought no file fails the command. The result is lRecebeuArq, which this method
    // only resets, while importOk holds the import's outcome.
    if (!send(QStringLiteral("045"), store + NUL + lastInvoice + NUL + dateText(since), 0) || !oFile) {
        dropFile();
        return false;
    }
    importOk = importInvoices();
    dropFile();
    return lRecebeuArq;
}

bool TSocketProposta::BuscaPauta(const QStringList &stores)
{
    lojas = stores;
    lRecebeuArq = false;
    setMessage(QStringLiteral("Inicializando busca de pautas: enviando comando ao servidor"));
    if (!send(QStringLiteral("039"), QStringLiteral(""), 0) || !oFile) {
        dropFile();
        return false;
    }
    // When the import fails nothing more is asked. Otherwise brands and then the agenda's notice
    // are fetched, each only while the session is not closed.
    const bool imported = importAgenda();
    dropFile();
    if (!imported)
        return false;
    if (!lClose)
        BuscaMarcas();
    if (!lClose)
        EditalPauta();
    return lRecebeuArq;
}

bool TSocketProposta::writeNotice(const QString &path)
{
    QString text = reply_;
    // Each literal </enter\> becomes CR LF before the text is written as CP1252. QSaveFile
    // replaces the target only on commit, so a failed write leaves an older notice intact.
    text.replace(QStringLiteral("</enter\\>"), QStringLiteral("\r\n"));
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(cp1252::fromUnicode(text)) < 0 || !out.commit()) {
        MsgAlert(QStringLiteral("Não foi possível gravar o edital em ") + QDir::toNativeSeparators(path)
                 + QStringLiteral(": ") + out.errorString());
        return false;
    }
    NovoEdital = true;
    return true;
}

bool TSocketProposta::Edital()
{
    lRecebeuEdital = NovoEdital = false;
    const QString path = Application().cDirectory + QStringLiteral("EditaProposta.rtf");
    const QFileInfo info(path);
    // The local notice's modification date and time are sent NUL-separated, or a lone NUL when
    // there is no file. An empty reply leaves the file as it is.
    const QString stamp = info.exists() ? info.lastModified().toString(QStringLiteral("dd/MM/yyyy")) + NUL
                                              + info.lastModified().toString(QStringLiteral("hh:mm:ss"))
                                        : QString(NUL);
    if (!send(QStringLiteral("048"), stamp, 0))
        return false;
    lRecebeuEdital = true;
    if (!reply_.isEmpty())
        writeNotice(path);
    if (MainForm *main = mainForm())
        main->LoadEdital();
    return lRecebeuEdital;
}

bool TSocketProposta::EditalPauta()
{
    lRecebeuEdital = NovoEdital = false;
    // The agenda's code names a file: only a plain name may reach the folder.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+$"));
    // The file name uses the trimmed code, while 065 sends codigoLista untrimmed. Example: " P12 "
    // sends " P12 " and writes EP12.RTF.
    const QString code = codigoLista.trimmed();
    if (!send(QStringLiteral("065"), codigoLista, 20))
        return false;
    lRecebeuEdital = true;
    // An empty code, or one with anything but letters, digits, underscore or hyphen, skips the
    // write but still counts as received.
    if (!reply_.isEmpty() && plain.match(code).hasMatch()) {
        const QString folder = PATHRTF();
        ensureFolder(folder);
        writeNotice(withSlash(folder) + QStringLiteral("E") + code + QStringLiteral(".RTF"));
    }
    if (MainForm *main = mainForm())
        main->LoadEdital();
    return lRecebeuEdital;
}

bool TSocketProposta::enviaSolicitacao(const QString &path)
{
    envioOK = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        MsgAlert(QStringLiteral("Não foi possível ler o arquivo ") + QDir::toNativeSeparators(path) + QStringLiteral(": ")
                 + file.errorString());
        return false;
    }
    QString content = cp1252::toUnicode(file.readAll());
    // The file is read as CP1252 and each CR LF is replaced by NUL, CR and QChar(5). The payload
    // is the file name, a tab, then this content.
    content.replace(QStringLiteral("\r\n"), QString(NUL) + u'\r' + QChar(5));
    if (!send(QStringLiteral("049"), QFileInfo(path).fileName() + u'\t' + content, 120))
        return false;
    msgResult = reply_.trimmed();
    envioOK = msgResult == QLatin1String("OK");
    if (!envioOK)
        MsgAlert(msgResult, QStringLiteral("BQS"));
    return envioOK;
}

bool TSocketProposta::ImportaSolicitacoes()
{
    ImportaOK = false;
    if (!send(QStringLiteral("050"), QString(), 300))
        return false;
    // ImportaOK turns true once any reply came. The first two NUL fields are texts, with RS turned
    // into CR LF, and each is shown when not blank.
    ImportaOK = true;
    const QStringList f = reply_.split(NUL);
    if (f.size() < 2) {
        MsgAlert(QStringLiteral("ERRO NO MECANISMO DE IMPORTAÇÃO NO SERVIDOR DA REDE"), QStringLiteral("BQS"));
        return ImportaOK;
    }
    for (int i = 0; i < 2; ++i) {
        QString text = f.at(i);
        text.replace(RS, QStringLiteral("\r\n"));
        if (!text.trimmed().isEmpty())
            MsgAlert(text, QStringLiteral("BQS"));
    }
    return ImportaOK;
}

bool TSocketProposta::PegaCodigoTIV(const QString &request)
{
    codigoTIV.clear();
    const bool ok = send(QStringLiteral("051"), request, 10);
    if (ok)
        codigoTIV = reply_.trimmed();
    return ok;
}

bool TSocketProposta::BuscaBoleto(const QString &store, const QString &bill)
{
    cPDF.clear();
    if (!send(QStringLiteral("054"), store + NUL + bill, 20))
        return false;
    cPDF = reply_;
    // Every occurrence of QChar(18), QChar(15), NUL becomes CR LF; an empty reply means failure.
    cPDF.replace(QString(QChar(18)) + QChar(15) + NUL, QStringLiteral("\r\n"));
    return !cPDF.isEmpty();
}

bool TSocketProposta::BuscaXMLNFe(const QString &invoice)
{
    cPDF.clear();
    lRecebeuXML = false;
    if (!send(QStringLiteral("055"), invoice, 20))
        return false;
    // The XML is kept in cPDF, and any reply, even an empty one, counts as received.
    cPDF = reply_;
    lRecebeuXML = true;
    return lRecebeuXML;
}

bool TSocketProposta::ListaSolicitacoesCompra(const QString &store, const QDate &from, const QDate &to)
{
    lRecebeuListaSol = false;
    if (!send(QStringLiteral("056"), store + NUL + dateText(from) + NUL + dateText(to), 120))
        return false;
    lRecebeuListaSol = importRequestList(reply_);
    return lRecebeuListaSol;
}

bool TSocketProposta::CarregaItemSol(const QString &centralRequest)
{
    lRecebeuListaSol = false;
    if (!send(QStringLiteral("057"), centralRequest, 20))
        return false;
    lRecebeuListaSol = importRequestItems(reply_, centralRequest);
    return lRecebeuListaSol;
}

bool TSocketProposta::consultaLimite(const QString &store)
{
    envioOK = false;
    limites.clear();
    if (!send(QStringLiteral("061"), store, 30))
        return false;
    msgResult = reply_;
    // Tab-separated limits with empty parts dropped; the whole reply also stays in msgResult.
    limites = reply_.split(u'\t', Qt::SkipEmptyParts);
    envioOK = true;
    return envioOK;
}

} // namespace tivra
