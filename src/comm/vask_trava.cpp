#include "comm/vask_trava.h"

#include "base/application.h"
#include "base/dialogs.h"

#include <QPointer>

namespace tivra {

TVaskTrava::TVaskTrava(QObject *parent) : TBQSSocket(parent) {}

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
    static QPointer<TVaskTrava> client;
    return client;
}

void forget()
{
    if (TVaskTrava *client = heldClient()) {
        heldClient() = nullptr;
        // Closing the connection is what gives the lock back.
        client->End();
        client->deleteLater();
    }
}

} // namespace

TVaskTrava *VASKCLIENTE() { return heldClient(); }

bool VASKTRAVA()
{
    // A lock never given back would otherwise keep its connection, and the lock, for good.
    forget();
    const TApplication *app = currentApplication();
    const VaskEndereco where = vaskEndereco(app ? app->VaskPorta : QString());
    auto *client = new TVaskTrava;
    heldClient() = client;
    if (client->Connect(where.host, where.port) != 0) {
        forget();
        MsgAlert(QStringLiteral("Porta não localizada"));
        return false;
    }
    if (!client->EsperaConectar()) {
        forget();
        MsgAlert(QStringLiteral("Não foi possível conectar ao vask. VERIFIQUE SE ELE ESTÁ ATIVADO NO SERVIDOR"));
        return false;
    }
    if (!client->EsperaAutorizar()) {
        forget();
        return false;
    }
    return true;
}

void VASKDESTRAVA() { forget(); }

Services::LockServer vaskLockServer()
{
    return {[] {
                const TApplication *app = currentApplication();
                return !app || app->VaskPorta.trimmed().isEmpty() || VASKTRAVA();
            },
            VASKDESTRAVA};
}

} // namespace tivra
