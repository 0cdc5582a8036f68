#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tivra::test {

// A throw-away MariaDB server on a temporary data folder, listening on loopback only, by default
// without grant checks (any user, any password): started when made, stopped and removed when gone.
// One per test program is enough; each test makes a database of its own (freshDatabase).
class MariaDbPeer
{
public:
    // Anyone: no grant checks. Grants: the server checks users and passwords as a real
    // installation's does (make users with sql(), which enters as root through the socket).
    enum class Access { Anyone, Grants };
    // serverOptions come after the small defaults and override them (a benchmark's larger pool).
    explicit MariaDbPeer(const QStringList &serverOptions = {}, Access access = Access::Anyone);
    ~MariaDbPeer();
    MariaDbPeer(const MariaDbPeer &) = delete;
    MariaDbPeer &operator=(const MariaDbPeer &) = delete;

    bool ok() const { return port_ != 0; }
    QString error() const { return error_; } // why the server did not start
    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return port_; }
    QString socket() const;

    // A new empty database of a name no other call gave; empty when the server refused.
    QString freshDatabase();
    // Runs text with the command-line client (setup and checks that must not use our client).
    bool sql(const QString &text, QString *output = nullptr, const QString &database = QString());

    // The peer shared by the tests of this program, started on first use.
    static MariaDbPeer &shared();

private:
    bool start();

    QTemporaryDir dir_;
    QProcess server_;
    int port_ = 0;
    int databases_ = 0;
    QStringList options_;
    Access access_ = Access::Anyone;
    QString error_;
};

} // namespace tivra::test
