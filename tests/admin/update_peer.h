#pragma once
#include "temp_install.h"

#include <QJsonArray>
#include <QProcess>
#include <QString>

#include <memory>

namespace tivra {
class TApplication;
}

namespace tivra::test {

// The simulated update server (tests/peers/update) over HTTPS on loopback, and an installation
// whose server directory names it as "VERSOES" (/v1/) and "ATUALIZA" (/v2/) and whose settings
// trust its throw-away certificate.
class UpdatePeer
{
public:
    UpdatePeer();
    ~UpdatePeer();
    bool started() const { return port_ > 0; }
    // The HTTPS address of a path below the server's root.
    QString address(const QString &path) const
    {
        return QStringLiteral("https://127.0.0.1:%1/").arg(port_) + path;
    }

    // A file below the server's root ("v1/TIVRA.VVR").
    void publish(const QString &path, const QByteArray &bytes) const;
    // One fault for a path ("/v1/atualiza/TIVRA/TIVRA.att"); an empty fault clears them all.
    void fault(const QString &path, const QString &name) const;
    // The requests received so far, in order ({"path", "query"}).
    QJsonArray requests() const;

    TempInstall server;  // root in "www", certificate, faults
    TempInstall install; // the program folder
    std::unique_ptr<TApplication> app;

private:
    QProcess process_;
    int port_ = 0;
};

} // namespace tivra::test
