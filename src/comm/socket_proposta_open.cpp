/*
 * Picks the central's host and opens a session with it. centralServerHost prefers the configured
 * host and otherwise falls back to the server directory's entry. AbreConexao builds the session
 * from [ESTOQUE] settings, connects, and waits up to 10 seconds for the greeting. A session that
 * did not connect is ended but still returned.
 */
#include "comm/socket_proposta.h"

#include "base/clock.h"
#include "base/ini_file.h"
#include "base/main_form.h"
#include "base/server_directory.h"
#include "base/wait_until.h"
#include "data/data_source.h"

namespace tivra {

namespace {

const QString kTitle = QStringLiteral("BQS");

} // namespace

QString centralServerHost(MainForm &main)
{
    const QString configured = main.oIni().value(QStringLiteral("ESTOQUE"), QStringLiteral("Servidor50"), QString()).trimmed();
    if (!configured.isEmpty())
        return configured;
    QString host;
    // Without a server directory the host stays empty. Example: "FTP.ABC" becomes "ABC", and the
    // prefix test ignores case.
    if (TLoginXPZ *servers = main.oServers())
        host = servers->Get(QStringLiteral("QVM"), main.cID, clock::today()).Servidor->Dns.trimmed();
    if (host.toUpper().startsWith(QLatin1String("FTP.")))
        host = host.mid(4);
    return host;
}

std::unique_ptr<TSocketProposta> AbreConexao(MainForm &main, NoticeSink tell)
{
    auto session = std::make_unique<TSocketProposta>();
    session->onNotice = std::move(tell);
    IniFile &ini = main.oIni();
    const QString section = QStringLiteral("ESTOQUE");
    session->loginSalt = ini.value(section, QStringLiteral("ChaveLogin"), QString());
    const int port = ini.value(section, QStringLiteral("Porta50"), QString()).trimmed().toInt();
    const qint64 limitMb = ini.value(section, QStringLiteral("LimiteRespostaMB"), QString()).trimmed().toLongLong();
    // A positive LimiteRespostaMB sets both the file and the line limit, e.g. 50 gives 52428800
    // bytes; otherwise the defaults stay.
    if (limitMb > 0)
        session->maxFileBytes = session->maxLineBytes = limitMb * 1024 * 1024;
    if (main.ADS())
        session->connection = &main.ADS()->connection();
    const QString host = centralServerHost(main);
    // A port that is absent, unreadable or outside 1..65535 falls back to 21589.
    const quint16 portNumber = port > 0 && port < 65536 ? quint16(port) : TSocketProposta::defaultPort;
    session->lConectando = true;
    const bool started = session->Connect(host, portNumber) == 0;
    if (started) {
        // A greeting other than "220 " is no greeting: the wait goes on to its end.
        WaitUntil wait(10000);
        wait.wakeOn(session.get(), &TSocket::activity);
        // The condition is rechecked whenever the socket signals activity, reading pending bytes
        // first. It stops on connection, error or close.
        wait.run([&] {
            session->readNow();
            return session->lConectado || session->lError || session->lClose;
        });
    }
    // The failure is told only when the program is not ending, and lError is set so callers see
    // it.
    if (!session->lConectado && !programEnding()) {
        session->lError = true;
        session->notify({Notice::Kind::Alert,
                         QStringLiteral("Não foi possível conectar ao servidor em \"") + host + QStringLiteral("\" porta ")
                             + QString::number(portNumber)
                             + QStringLiteral(
                                 ".\r\n\r\nA CONEXÃO FALHA QUANDO: \r\n - O servidor VIRIVAVEROV não estiver ativo na "
                                 "Associação; \r\n - Se a conexão de internet na Associação estiver fora ou oscilando "
                                 "muito;\r\n - Se a sua conexão de internet estiver fora ou oscilando muito ;\r\n - Se "
                                 "o seu firewall/antivírus estiver bloqueando a porta ")
                             + QString::number(portNumber) + u'.',
                         kTitle});
    }
    if (programEnding() || session->lClose || !session->lConectado)
        session->End();
    return session;
}

} // namespace tivra
