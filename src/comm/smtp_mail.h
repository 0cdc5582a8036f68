#pragma once
#include <QString>
#include <QStringList>

// One e-mail handed to an SMTP server with libcurl: text body, files attached under their own
// names, a read receipt asked of the recipients. Runs the transfer off the GUI thread and waits
// with the program's wait loop.
namespace tivra {

class IniFile;

struct SmtpAccount
{
    QString host;
    int port = 587;
    QString user;
    QString password;
    QString from;
    // "ssl": TLS from the start; "starttls": upgrade, required; "nenhuma": plain (loopback tests).
    QString security = QStringLiteral("starttls");
    QString caFile; // extra trusted certificates, when set
    int timeoutSeconds = 120;

    bool isSet() const { return !host.isEmpty() && !from.isEmpty(); }
    // From the settings' [Email] section: Servidor, Porta, Usuario, Senha, Remetente, Seguranca, CA.
    static SmtpAccount fromSettings(IniFile &ini);
};

struct SmtpMessage
{
    QStringList to;
    QString subject;
    QString body;
    QStringList attachments; // file paths
    bool readReceipt = false;
};

// True when the server accepted the message for every recipient; otherwise `error` says why in
// the user's words, and the library's own text of a failed transfer goes to the error log.
bool sendSmtpMail(const SmtpAccount &account, const SmtpMessage &message, QString &error);

} // namespace tivra
