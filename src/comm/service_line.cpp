/*
 * Finds the support server's address and runs the postal-code lookup over a line socket. Conecta()
 * connects and waits through WaitUntil until OnRead() sees the greeting, or until the server
 * refuses or closes. OnRead() answers the greeting with the lookup command and fills the address
 * fields from the reply. Wait() then waits until a city arrives or the line ends. Conectado,
 * lCancel and lClose are shared by the handlers and the wait conditions, so Conecta() must come
 * before Wait().
 */
#include "comm/service_line.h"

#include "comm/builtin_endpoints.h"

#include "base/application.h"
#include "base/dev_mode.h"
#include "base/ini_file.h"
#include "base/server_directory.h"
#include "base/wait_until.h"
#include "base/win_path.h"

#include <QDir>

namespace tivra {

namespace {

constexpr quint16 defaultPort = 22000;

} // namespace

quint16 PORTASERVIDOR() { return defaultPort; }

QString serviceLineHost()
{
    // The settings are read on every call, so an edit of cep.ini applies to the next lookup.
    const IniFile settings(resolvePath(QDir::currentPath(), QStringLiteral("cep.ini")));
    const QString configured =
        settings.value(QStringLiteral("CEP"), QStringLiteral("Servidor"), QString()).trimmed();
    if (!configured.isEmpty())
        return configured;
    if (!ISDESENVOLVIMENTO())
        return BQSDNS();
    return PORTASERVIDOR() == 22002 ? QStringLiteral("suporte-dev2") : QStringLiteral("suporte-dev");
}

TBuscaCEP::TBuscaCEP(const QString &cep, QObject *parent) : QObject(parent), Cep(cep)
{
    connect(&socket_, &LineSocket::lineReceived, this, [this](const QString &line) {
        // The fourth character, the blank, is skipped. A line shorter than five characters gets an
        // empty payload.
        OnRead(line.left(3), line.mid(4));
    });
    connect(&socket_, &LineSocket::closed, this, [this] { OnClose(); });
}

TBuscaCEP::~TBuscaCEP() { socket_.close(); }

bool TBuscaCEP::Conecta()
{
    if (host.isEmpty())
        host = serviceLineHost();
    if (port == 0)
        port = PORTASERVIDOR();
    if (host.isEmpty())
        return false;
    // The flags are reset so that a second Conecta() on the same object does not end its wait at
    // once on an earlier close or refusal.
    Conectado = lCancel = lClose = false;
    socket_.connectToHost(host, port);
    WaitUntil wait(greetingTimeoutMs);
    wait.wakeOn(&socket_, &LineSocket::lineReceived);
    wait.wakeOn(&socket_, &LineSocket::closed);
    wait.run([this] { return Conectado || lCancel || lClose; });
    // A time-out leaves the object closed and unconnected.
    if (!Conectado)
        socket_.close();
    return Conectado;
}

bool TBuscaCEP::SendMsg(const QString &text) { return socket_.sendLine(text); }

void TBuscaCEP::OnRead(const QString &code, const QString &payload)
{
    if (code == QStringLiteral("220")) {
        Conectado = true;
        SendMsg(QStringLiteral("089 ") + Cep);
    } else if (code == QStringLiteral("089")) {
        const QStringList fields = payload.split(u'\t');
        Cidade = fields.value(0);
        UF = fields.value(1);
        Bairro = fields.value(2);
        // A street equal to the city is dropped, which leaves Rua empty.
        Rua = fields.value(3) == Cidade ? QString() : fields.value(3);
        // codigoIBGE is replaced only when a fifth field arrives.
        if (fields.size() > 4)
            codigoIBGE = fields.value(4);
        SendMsg(QStringLiteral("QUIT"));
    } else if (code == QStringLiteral("589")) {
        lCancel = true;
        SendMsg(QStringLiteral("QUIT"));
    }
}

void TBuscaCEP::OnClose()
{
    lClose = true;
    // Clearing Conectado ends Wait() even when no city came.
    Conectado = false;
}

bool TBuscaCEP::Wait()
{
    WaitUntil wait(replyTimeoutMs);
    wait.wakeOn(&socket_, &LineSocket::lineReceived);
    wait.wakeOn(&socket_, &LineSocket::closed);
    wait.run([this] { return !Cidade.isEmpty() || lCancel || lClose || !Conectado; });
    // Success is judged by the city alone, so a close after an address still answers true.
    return !Cidade.isEmpty();
}

} // namespace tivra
