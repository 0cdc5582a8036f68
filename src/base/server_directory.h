#pragma once
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tivra {

// A server of the directory: where a system connects and with which login.
struct GHTServer1
{
    QString Codigo, Dns, Login, Pass, TipoSO;
    // Host name for connections: plain names get "ftp." in front; addresses and localhost do not.
    QString FTP() const;
};

// A system entry: which server a system of one network uses from a given date on.
struct GHTSofts
{
    QString Codigo, NomeSoft;
    QDate DataIni;
    QString codServ, Assoc, Path;
    std::shared_ptr<const GHTServer1> Servidor = std::make_shared<GHTServer1>();
};

// The server directory read from login.xpz.
class TLoginXPZ
{
public:
    explicit TLoginXPZ(QString fileName, QByteArray key = {});

    // Reads the file; false (after telling the user) when it is missing or unreadable.
    bool Activate();
    // Parses a whole file image without touching the current lists; false when it holds no
    // readable entry, so that a broken download never replaces a working directory.
    static bool parse(const QByteArray &bytes, const QByteArray &key, QList<GHTServer1> &servers,
                      QList<GHTSofts> &softs, QStringList *missingServers = nullptr);

    // The last entry of system S for network C (empty C = any network) already in force on
    // today (the program's clock when not given); an empty entry (never null) when none is,
    // after telling the user.
    GHTSofts Get(const QString &system, const QString &central = {}, QDate today = {}) const;
    // The same entry without telling anybody when there is none.
    std::optional<GHTSofts> find(const QString &system, const QString &central = {}, QDate today = {}) const;

    QString cFileName;
    QList<GHTServer1> aServers;
    QList<GHTSofts> aSofts;
    // Shown in the help text when the file is missing.
    QString siteAddress;

private:
    QByteArray key_;
};

} // namespace tivra
