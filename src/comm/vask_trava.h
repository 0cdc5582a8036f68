#pragma once
#include "base/services.h"
#include "comm/bqs_socket.h"
#include "comm/outcome.h"

#include <QString>

// The maker's lock server grants one system-wide lock at a time: the client connects, the
// server sends "002" once it took the connection and "003" when the lock is ours; the client
// sends nothing, and closing the connection gives the lock back. The transaction functions
// take it when the application names a lock server (Application:VaskPorta). GUI thread only.
namespace tivra {

class TVaskTrava : public TBQSSocket
{
    Q_OBJECT
public:
    static constexpr quint16 defaultPort = 38400;

    explicit TVaskTrava(QObject *parent = nullptr);

    bool lAutorizou = false; // the lock was granted
    bool lConectado = false; // the server took the connection

    void Processa(const QString &code, const QString &arguments) override;
    // Wait for "002" (10 seconds) and "003" (120 seconds); both end early when the connection
    // closes or the program ends.
    bool EsperaConectar();
    bool EsperaAutorizar();
};

// Where Application:VaskPorta points: a host, optionally followed by ":" and a port (38400
// when none is given). Empty host: no lock server is named.
struct VaskEndereco
{
    QString host;
    quint16 port = TVaskTrava::defaultPort;
};
VaskEndereco vaskEndereco(const QString &vaskPorta);

// Takes the lock of the lock server that Application:VaskPorta names; done when granted,
// refused otherwise (with what the user is told, when anything). The client stays open until
// VASKDESTRAVA.
Outcome VASKTRAVA();
// Gives back the lock held; nothing when none is held.
void VASKDESTRAVA();
// The client of the lock held or being taken; null when none.
TVaskTrava *VASKCLIENTE();
// The lock server behind the transaction functions: VASKTRAVA when the application names a lock
// server; without one, transactions run without its lock. A refusal is told through `notice`.
Services::LockServer vaskLockServer(NoticeSink notice);

} // namespace tivra
