/*
 * Starts a RoadInstall whose central runs as code 001 with its protocol server on port 0, then
 * writes that server's real port and login salt into the ESTOQUE settings. Sessions are opened
 * through AbreConexao and logged in when connected. The commands the server received are read back
 * from root/commands.json in the peer's folder.
 */
#include "server_fixture.h"

#include "base/ini_file.h"
#include "notice_dialogs.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace tivra::test {

namespace {

QStringList withServer(const QStringList &arguments)
{
    QStringList out = {QStringLiteral("--code"), QStringLiteral("001"), QStringLiteral("--server-port"),
                       QStringLiteral("0")};
    return out + arguments;
}

} // namespace

ServerInstall::ServerInstall(const QStringList &centralArguments, bool seedAgenda)
    : RoadInstall(withServer(centralArguments), {}, seedAgenda)
{
    // Without a ready install there is no peer port to write, so the settings are left alone.
    if (!ready())
        return;
    setSetting(QStringLiteral("Porta50"), QString::number(peer.serverPort));
    setSetting(QStringLiteral("ChaveLogin"), QString::fromLatin1(CentralPeer::serverSalt));
}

void ServerInstall::setSetting(const QString &key, const QString &value)
{
    IniFile &ini = main.oIni();
    ini.setValue(QStringLiteral("ESTOQUE"), key, value);
    ini.save();
}

std::unique_ptr<TSocketProposta> ServerInstall::session(bool login)
{
    auto s = AbreConexao(main, test::showAsDialog);
    // An unconnected session is returned as it is, so the caller checks lConectado.
    if (login && s->lConectado)
        s->ValidaUsuario();
    return s;
}

QList<QPair<QString, QString>> ServerInstall::commands() const
{
    QFile in(peer.file(QStringLiteral("root/commands.json")));
    QList<QPair<QString, QString>> out;
    if (!in.open(QIODevice::ReadOnly))
        return out;
    // A document that is not an array gives no entries, and a missing key gives an empty string.
    for (const QJsonValue c : QJsonDocument::fromJson(in.readAll()).array())
        out.append({c[QLatin1String("code")].toString(), c[QLatin1String("payload")].toString()});
    return out;
}

QStringList ServerInstall::codes() const
{
    QStringList out;
    for (const auto &c : commands())
        out << c.first;
    return out;
}

} // namespace tivra::test
