#pragma once
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace tivra::test {

// The simulated central on a free loopback port, for as long as the object lives. Faults are
// switched between steps through its fault file. It writes a login.xpz pointing at itself
// (file("login.xpz"), the test key "TIVRAXPZKEY"). Its code is 003, a central that takes its
// orders over FTP, unless the arguments name another ("--code", "001").
class CentralPeer
{
public:
    explicit CentralPeer(const QStringList &extraArguments = {});
    ~CentralPeer();

    bool ready() const { return port > 0; }
    void setFaults(const QStringList &faults);
    // The central's exchange folder on disk ("<root>/ZadErozodi/<code>/").
    QString exchange() const { return root_.path() + QStringLiteral("/root/ZadErozodi/") + code + u'/'; }
    QString caFile() const { return root_.path() + QStringLiteral("/ca.pem"); }
    QString file(const QString &name) const { return root_.path() + QLatin1Char('/') + name; }
    // The USER and PASS commands received so far, each with whether it came over TLS.
    struct LoginStep
    {
        QString command;
        bool tls = false;
        bool operator==(const LoginStep &) const = default;
    };
    QList<LoginStep> logins() const;

    QString code;
    QString host, user, password;
    int port = 0;
    // The central's protocol server and lock server, when started ("--server-port", "--lock-port").
    int serverPort = 0;
    int lockPort = 0;
    // The central's stock server, when started ("--stock-port"), and the salt it checks by default.
    int stockPort = 0;
    static constexpr const char *stockSalt = "TIVRA-EST-26";
    // The login secret the protocol server checks by default.
    static constexpr const char *serverSalt = "TIVRA-SAL-26";

private:
    QTemporaryDir root_;
    QProcess process_;
};

} // namespace tivra::test
