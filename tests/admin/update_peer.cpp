#include "update_peer.h"

#include "base/application.h"
#include "exchange/server_directory_refresh.h"

#include <QFile>
#include <QJsonDocument>

namespace tivra::test {

UpdatePeer::UpdatePeer()
{
    process_.start(QStringLiteral(TIVRA_PYTHON),
                   {QStringLiteral(TIVRA_PEERS "/update/update.py"), QStringLiteral("--root"), server.file(QStringLiteral("www")),
                    QStringLiteral("--cert"), server.file(QStringLiteral("cert.pem")), QStringLiteral("--xpz"),
                    install.file(QStringLiteral("login.xpz")), QStringLiteral("--fault-file"),
                    server.file(QStringLiteral("faults"))});
    if (!process_.waitForReadyRead(20000))
        return;
    port_ = QString::fromLatin1(process_.readLine()).section(QLatin1Char(' '), 1, 1).trimmed().toInt();
    install.write(QStringLiteral("tivra.ini"),
                  "[Internet]\r\nUpdateCAFile=" + server.file(QStringLiteral("cert.pem")).toUtf8() + "\r\n");
    install.write(QStringLiteral("tivra"), "programa");
    app = std::make_unique<TApplication>(install.path(), QStringLiteral("tivra"));
    loadServerDirectory(*app);
}

UpdatePeer::~UpdatePeer()
{
    app.reset();
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished();
    }
}

void UpdatePeer::publish(const QString &path, const QByteArray &bytes) const
{
    server.write(QStringLiteral("www/") + path, bytes);
}

void UpdatePeer::fault(const QString &path, const QString &name) const
{
    QByteArray faults = name.isEmpty() ? QByteArray() : server.read(QStringLiteral("faults"));
    if (!name.isEmpty())
        faults += path.toUtf8() + ' ' + name.toUtf8() + '\n';
    server.write(QStringLiteral("faults"), faults);
}

QJsonArray UpdatePeer::requests() const
{
    return QJsonDocument::fromJson(server.read(QStringLiteral("www/requests.json"))).array();
}

} // namespace tivra::test
