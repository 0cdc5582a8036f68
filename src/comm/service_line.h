#pragma once
#include "comm/line_socket.h"

#include <QString>

// The support server's service line: the server greets with "220", the client sends one
// command ("089 " + postal code, "094 " + message, "095 " + error log) and "QUIT". Replies are
// a three-digit code, a blank and a payload; "589" refuses.
//
// TBuscaCEP asks for the address of a postal code; the uploads (service_line_upload.h) replace
// its reply handling and keep its connection step and framing.
namespace tivra {

// [CEP] Servidor of ".\cep.ini" in the current folder; when empty, the registration server's
// name (outside development mode) or a developer machine's.
QString serviceLineHost();
// The support server's port.
quint16 PORTASERVIDOR();

class TBuscaCEP : public QObject
{
    Q_OBJECT
public:
    explicit TBuscaCEP(const QString &cep = QString(), QObject *parent = nullptr);
    ~TBuscaCEP() override;

    QString Cep;
    QString Cidade, UF, Bairro, Rua, codigoIBGE;
    bool Conectado = false;
    bool lCancel = false;
    bool lClose = false;
    // Where to connect; filled from the settings by Conecta() when empty.
    QString host;
    quint16 port = 0;
    int greetingTimeoutMs = 8000;
    int replyTimeoutMs = 5000;

    // Connects and waits for the greeting; answers Conectado.
    bool Conecta();
    bool SendMsg(const QString &text);
    // Waits for the address; true when a city arrived.
    bool Wait();

protected:
    // One reply line: its code is the first three characters, its payload from the fifth.
    virtual void OnRead(const QString &code, const QString &payload);
    virtual void OnClose();

    LineSocket socket_;
};

} // namespace tivra
