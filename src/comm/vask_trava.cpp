/*
 * Client side of the lock server, plus the free functions that hold at most one client. TVaskTrava
 * turns the server's "002" and "003" into flags that its two waits poll. VASKTRAVA first drops any
 * held client, then connects to the address parsed from Application:VaskPorta. It waits for the
 * connection and then for the grant, dropping the client again on any failure. VASKDESTRAVA drops
 * it, which closes the connection, and vaskLockServer pairs the two as the take and give-back of
 * Services::LockServer.
 */
#include "comm/vask_trava.h"

#include "base/application.h"

#include <QPointer>

namespace tivra {

TVaskTrava::TVaskTrava(QObject *parent) : TBQSSocket(parent) {}

// Any other code, and the arguments, are ignored; the flags only ever turn true on a client, and
// each take makes a new client.
void TVaskTrava::Processa(const QString &code, const QString &)
{
    if (code == QStringLiteral("002"))
        lConectado = true;
    else if (code == QStringLiteral("003"))
        lAutorizou = true;
}

bool TVaskTrava::EsperaConectar() { return Espera(lConectado, 10); }

bool TVaskTrava::EsperaAutorizar() { return Espera(lAutorizou, 120); }

VaskEndereco vaskEndereco(const QString &vaskPorta)
{
    VaskEndereco where;
    const QString text = vaskPorta.trimmed();
    const qsizetype colon = text.lastIndexOf(u':');
    bool isPort = false;
    // A port is taken only when there is exactly one colon and it is not the first character.
    // "srv:38401" gives host "srv" and port 38401, while "srv:0", "srv:70000" and "::1" keep the
    // whole text as host with port 38400.
    const uint port = colon > 0 && text.count(u':') == 1 ? text.mid(colon + 1).toUInt(&isPort) : 0;
    if (isPort && port > 0 && port <= 0xFFFF) {
        where.host = text.left(colon).trimmed();
        where.port = quint16(port);
    } else {
        where.host = text;
    }
    return where;
}

namespace {

QPointer<TVaskTrava> &heldClient()
{
    // A QPointer becomes null by itself if the client is deleted some other way, so forget never
    // touches a deleted object.
    static QPointer<TVaskTrava> client;
    return client;
}

void forget()
{
    if (TVaskTrava *client = heldClient()) {
        // Cleared before End runs, so anything that asks VASKCLIENTE during the close already sees
        // no held client.
        heldClient() = nullptr;
        // Closing the connection is what gives the lock back.
        client->End();
        client->deleteLater();
    }
}

} // namespace

TVaskTrava *VASKCLIENTE() { return heldClient(); }

Outcome VASKTRAVA()
{
    // A lock never given back would otherwise keep its connection, and the lock, for good.
    forget();
    const TApplication *app = currentApplication();
    const VaskEndereco where = vaskEndereco(app ? app->VaskPorta : QString());
    auto *client = new TVaskTrava;
    heldClient() = client;
    if (client->Connect(where.host, where.port) != 0) {
        forget();
        return Outcome::refused(Notice::Kind::Alert, QStringLiteral("Porta não localizada"));
    }
    if (!client->EsperaConectar()) {
        forget();
        return Outcome::refused(Notice::Kind::Alert,
                                QStringLiteral("Não foi possível conectar ao vask. VERIFIQUE SE ELE ESTÁ ATIVADO NO SERVIDOR"));
    }
    if (!client->EsperaAutorizar()) {
        forget();
        // Refused with an empty notice: no connection or grant failure here gets a message, unlike
        // the two refusals above.
        return Outcome{Outcome::Kind::Refused, {}};
    }
    return Outcome::done();
}

void VASKDESTRAVA() { forget(); }

Services::LockServer vaskLockServer(NoticeSink notice)
{
    return {[notice] {
                const TApplication *app = currentApplication();
                // With no lock server named, taking the lock counts as done and VASKTRAVA is never
                // called.
                if (!app || app->VaskPorta.trimmed().isEmpty())
                    return true;
                const Outcome taken = VASKTRAVA();
                if (taken.tells() && notice)
                    notice(taken.notice);
                return taken.ok();
            },
            VASKDESTRAVA};
}

} // namespace tivra
