/*
 * Runs the Python update peer and prepares a program folder that points at it. The constructor
 * starts the peer with its web root, certificate, server-directory file and fault file. It reads
 * the port from the peer's first output line. Only when a port arrives does it write the settings
 * trusting the certificate and the program file, then build the application and load the server
 * directory. Tests then steer the peer through files: publish writes below the web root and fault
 * rewrites the fault file, while requests reads the log the peer keeps in that root.
 */
#include "update_peer.h"

#include "peer_process.h"

#include "base/application.h"
#include "exchange/server_directory_refresh.h"

#include <QFile>
#include <QJsonDocument>

namespace tivra::test {

UpdatePeer::UpdatePeer()
{
    startPeer(process_, QStringLiteral(TIVRA_PYTHON),
              {QStringLiteral(TIVRA_PEERS "/update/update.py"), QStringLiteral("--root"), server.file(QStringLiteral("www")),
               QStringLiteral("--cert"), server.file(QStringLiteral("cert.pem")), QStringLiteral("--xpz"),
               install.file(QStringLiteral("login.xpz")), QStringLiteral("--fault-file"),
               server.file(QStringLiteral("faults"))});
    // The port is the second space-separated word of the first line, e.g. "x 43521" gives 43521.
    // Anything else gives 0, which makes started() false and leaves app unset.
    port_ = firstLine(process_).section(QLatin1Char(' '), 1, 1).toInt();
    if (port_ <= 0)
        return;
    install.write(QStringLiteral("tivra.ini"),
                  "[Internet]\r\nUpdateCAFile=" + server.file(QStringLiteral("cert.pem")).toUtf8() + "\r\n");
    install.write(QStringLiteral("tivra"), "programa");
    app = std::make_unique<TApplication>(install.path(), QStringLiteral("tivra"));
    loadServerDirectory(*app);
}

UpdatePeer::~UpdatePeer()
{
    // The application is released before the peer process is stopped.
    app.reset();
    stopProcess(process_, 5000);
}

void UpdatePeer::publish(const QString &path, const QByteArray &bytes) const
{
    server.write(QStringLiteral("www/") + path, bytes);
}

void UpdatePeer::fault(const QString &path, const QString &name) const
{
    // An empty name writes an empty fault file, clearing all faults. Otherwise a "path name" line
    // is appended, e.g. "/v1/atualiza/TIVRA/TIVRA.att 404".
    QByteArray faults = name.isEmpty() ? QByteArray() : server.read(QStringLiteral("faults"));
    if (!name.isEmpty())
        faults += path.toUtf8() + ' ' + name.toUtf8() + '\n';
    server.write(QStringLiteral("faults"), faults);
}

QJsonArray UpdatePeer::requests() const
{
    // A missing or unparseable log gives an empty array.
    return QJsonDocument::fromJson(server.read(QStringLiteral("www/requests.json"))).array();
}

} // namespace tivra::test
