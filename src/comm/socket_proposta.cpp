#include "comm/socket_proposta.h"

#include "base/clock.h"
#include "base/cp1252.h"
#include "base/date_text.h"
#include "base/dialogs.h"
#include "base/ini_file.h"
#include "base/main_form.h"
#include "base/server_directory.h"
#include "base/wait_until.h"
#include "data/data_source.h"
#include "data/db/database.h"

#include <QCryptographicHash>
#include <QDir>

namespace tivra {

namespace {

const QByteArray kMarker = QByteArrayLiteral("<__ERRO_INTERNO__>");
const QString kTitle = QStringLiteral("BQS");

QString md5(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(cp1252::fromUnicode(text), QCryptographicHash::Md5).toHex());
}

bool isFileCommand(const QString &code)
{
    return code == QLatin1String("045") || code == QLatin1String("039") || code == QLatin1String("046")
           || code == QLatin1String("047");
}

} // namespace

TSocketProposta::TSocketProposta(QObject *parent) : TSocketEstoque(parent)
{
    cmdEnvio = QStringLiteral("XXX");
}

TSocketProposta::~TSocketProposta()
{
    dropFile();
    End();
}

void TSocketProposta::setMessage(const QString &text)
{
    if (onMessage)
        onMessage(text);
}

void TSocketProposta::OnRead()
{
    Buffer += Recv();
    if (const qsizetype marker = Buffer.indexOf(kMarker); marker >= 0) {
        const qsizetype start = Buffer.lastIndexOf("500 ", marker);
        msgResult = cp1252::toUnicode(start < 0 ? Buffer.left(marker) : Buffer.mid(start, marker - start));
        internalError();
        return;
    }
    while (nSocket != 0 && !Buffer.isEmpty()) {
        if (fileMode_) {
            qsizetype end = Buffer.indexOf("\r\n");
            // A CR at the end may be the first half of the file's end.
            qsizetype take = end >= 0 ? end : (Buffer.endsWith('\r') ? Buffer.size() - 1 : Buffer.size());
            if (take > 0) {
                if (nLenRecebido + take > maxFileBytes) {
                    dropFile();
                    tooLarge();
                    return;
                }
                if (oFile->write(Buffer.constData(), take) != take) {
                    dropFile();
                    lError = true;
                    alert(QStringLiteral("Não foi possível gravar a resposta do servidor na pasta temporária: ")
                          + oFile->errorString());
                    End();
                    return;
                }
                nLenRecebido += take;
            }
            if (end < 0) {
                Buffer.remove(0, take);
                return;
            }
            Buffer.remove(0, end + 2);
            endFile();
            continue;
        }
        const qsizetype end = Buffer.indexOf("\r\n");
        if (end < 0) {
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
    // The file replies announce their content line with a header.
    if ((code == QLatin1String("039") && line.startsWith(QLatin1String("039 ")) && cmdEnvio == code)
        || (line == QLatin1String("045") && cmdEnvio == code)) {
        startFile(code);
        return;
    }
    if (line.size() >= 3 && (line.size() == 3 || line.at(3) == u' ')) {
        if (code == QLatin1String("040")) {
            const QStringList f = line.mid(4).split(QChar(0));
            codigoLista = f.value(0).trimmed();
            DataValida = QDate::fromString(f.value(3).trimmed(), QStringLiteral("dd/MM/yyyy"));
            return;
        }
        // Only the reply to the command awaited is taken: anything else is stale.
        if (code == cmdEnvio || (code == QLatin1String("037") && cmdEnvio == QLatin1String("037"))) {
            reply(code, line.mid(4));
            return;
        }
    }
    TSocketEstoque::Processa(QString(), line);
}

bool TSocketProposta::startFile(const QString &code)
{
    dropFile();
    oFile = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/tivra-")
                                             + clock::now().toString(QStringLiteral("yyyyMMddhhmmss"))
                                             + QStringLiteral("-XXXXXX.tmp"));
    if (!oFile->open()) {
        alert(QStringLiteral("Não foi possível criar o arquivo temporário da resposta do servidor: ")
              + oFile->errorString());
        oFile.reset();
        lError = true;
        Processado = true;
        return false;
    }
    fileMode_ = true;
    fileCode_ = code;
    nLenRecebido = 0;
    return true;
}

void TSocketProposta::endFile()
{
    fileMode_ = false;
    oFile->flush();
    lRecebeuArq = true;
    Processado = true;
}

void TSocketProposta::dropFile()
{
    fileMode_ = false;
    oFile.reset(); // QTemporaryFile removes itself
}

void TSocketProposta::UpdateWait(qint64 nowMs, qint64 startMs, WaitUntil &wait)
{
    if (!isFileCommand(cmdEnvio))
        return;
    if (nLenRecebido == nLenRecebidoAnterior) {
        if (nLenRecebido > 0) {
            if (nowMs - lastDataMs_ > 15000)
                setMessage(QStringLiteral("NÃO ESTÁ RECEBENDO MAIS DADOS-SERVIDOR ESTÁ PARADO"));
        } else if (nowMs - startMs <= 120000) {
            setMessage(QStringLiteral("Aguarde...carregando dados no servidor. Operação [ ") + cmdEnvio
                       + QStringLiteral("]"));
        } else {
            setMessage(QStringLiteral("ATENÇÃO: O tempo para carregar os dados no servidor ultrapassou 2 minutos. "
                                      "Consulte o suporte técnico."));
            forceTimeOut_ = true;
        }
        return;
    }
    lastDataMs_ = nowMs;
    if (nowMs - lastProgressMs_ > 2000) {
        lastProgressMs_ = nowMs;
        wait.restartClock();
        nLenRecebidoAnterior = nLenRecebido;
        setMessage(QStringLiteral("Operação: ") + cmdEnvio + QStringLiteral(". Já passou ")
                   + SECONDSTOTIME((nowMs - startMs) / 1000) + QStringLiteral(" mas continua recebendo dados (")
                   + QString::number(nLenRecebido) + QStringLiteral(" bytes recebidos). "));
    }
}

bool TSocketProposta::send(const QString &code, const QString &payload, int timeoutSeconds)
{
    if (timeoutSeconds > 0)
        nTimeOut = timeoutSeconds;
    if (nSocket == 0 || lClose || !lConectado)
        return false;
    Processado = false;
    lError = false;
    msgResult.clear();
    cmdEnvio = code;
    nLenRecebido = nLenRecebidoAnterior = 0;
    lastProgressMs_ = lastDataMs_ = clock::elapsedMs();
    if (!SendCmd(payload.isNull() ? code : code + u' ' + payload))
        return false;
    return Wait();
}

bool TSocketProposta::Comando(const QString &code, const QString &payload, int timeoutSeconds)
{
    return send(code, payload, timeoutSeconds);
}

bool TSocketProposta::ValidaUsuario()
{
    if (!lConectado || lError || lClose || programEnding() || !connection)
        return false;
    codigoUsuario.clear();
    {
        db::Statement st(*connection, QStringLiteral("SELECT CODIGO FROM lojas ORDER BY sr_recno"));
        while (st.ok() && st.step() == db::Statement::Step::Row)
            codigoUsuario += st.value(0).toString().trimmed() + u',';
    }
    const QString today = clock::today().toString(QStringLiteral("yyyyMMdd"));
    chaveUsuario = md5(codigoUsuario + today + loginSalt);
    UserOK = false;
    send(QStringLiteral("037"), codigoUsuario + QChar(0) + chaveUsuario, 600);
    if (!UserOK && !lClose && !programEnding()) {
        QString stores = codigoUsuario;
        MsgStop(QStringLiteral("ATENÇÃO: Não foi possível acessar Lojas:  ") + stores.replace(u',', QStringLiteral("  ")));
    }
    if (UserOK && !lClose) {
        const QTime now = clock::now().time();
        const QString t = QString::number(now.msecsSinceStartOfDay() / 1000.0, 'f', 2);
        codigoCripto = md5(today + loginSalt + t + chaveServidor);
        chaveCripto.clear();
        SendCripto(QStringLiteral("038 ") + t + QChar(0) + codigoCripto + QChar(0) + chaveCripto);
    }
    return UserOK && lConectado && !lError && !lClose && !programEnding();
}

QString centralServerHost(MainForm &main)
{
    const QString configured = main.oIni().value(QStringLiteral("ESTOQUE"), QStringLiteral("Servidor50"), QString()).trimmed();
    if (!configured.isEmpty())
        return configured;
    QString host;
    if (TLoginXPZ *servers = main.oServers())
        host = servers->Get(QStringLiteral("QVM"), main.cID, clock::today()).Servidor->Dns.trimmed();
    if (host.toUpper().startsWith(QLatin1String("FTP.")))
        host = host.mid(4);
    return host;
}

std::unique_ptr<TSocketProposta> AbreConexao(MainForm &main)
{
    auto session = std::make_unique<TSocketProposta>();
    IniFile &ini = main.oIni();
    const QString section = QStringLiteral("ESTOQUE");
    session->loginSalt = ini.value(section, QStringLiteral("ChaveLogin"), QString());
    const int port = ini.value(section, QStringLiteral("Porta50"), QString()).trimmed().toInt();
    const qint64 limitMb = ini.value(section, QStringLiteral("LimiteRespostaMB"), QString()).trimmed().toLongLong();
    if (limitMb > 0)
        session->maxFileBytes = session->maxLineBytes = limitMb * 1024 * 1024;
    if (main.ADS())
        session->connection = &main.ADS()->connection();
    const QString host = centralServerHost(main);
    const quint16 portNumber = port > 0 && port < 65536 ? quint16(port) : TSocketProposta::defaultPort;
    session->lConectando = true;
    const bool started = session->Connect(host, portNumber) == 0;
    if (started) {
        WaitUntil wait(10000);
        wait.wakeOn(session.get(), &TSocket::activity);
        wait.run([&] {
            session->readNow();
            return session->lConectado || session->lError || session->lClose || !session->lConectando;
        });
    }
    if (!session->lConectado && !programEnding()) {
        session->lError = true;
        if (started && !session->lConectando && !session->msgResultado.isEmpty())
            MsgAlert(session->msgResultado, kTitle);
        else
            MsgAlert(QStringLiteral("Não foi possível conectar ao servidor em \"") + host
                         + QStringLiteral("\" porta ") + QString::number(portNumber)
                         + QStringLiteral(".\r\n\r\nA CONEXÃO FALHA QUANDO: \r\n - O servidor VIRIVAVEROV não estiver "
                                          "ativo na Associação; \r\n - Se a conexão de internet na Associação estiver fora "
                                          "ou oscilando muito;\r\n - Se a sua conexão de internet estiver fora ou "
                                          "oscilando muito ;\r\n - Se o seu firewall/antivírus estiver bloqueando a "
                                          "porta ")
                         + QString::number(portNumber) + u'.',
                     kTitle);
    }
    if (programEnding() || session->lClose || !session->lConectado)
        session->End();
    return session;
}

} // namespace tivra
