/*
 * Reads the network database's connection settings from the [ODBC] section of an INI file and
 * turns them into an ODBC connection text, and reads the registration server's DNS name from the
 * application's server directory. networkDatabase first checks whether the central may use the
 * database, alerting and returning nothing when it may not. It then reads each key with its
 * fallback, clamps the port and registers the password before returning. STRINGODBC is built on
 * networkDatabase, so both share the same check and defaults.
 */
#include "comm/builtin_endpoints.h"

#include "base/application.h"
#include "base/error_secrets.h"
#include "base/ini_file.h"
#include "base/main_form.h"
#include "base/server_directory.h"
#include "base/win_path.h"
#include "data/db/server_settings.h"

#include <QFileInfo>

namespace tivra {

namespace {

// True for the four listed codes. Otherwise true only when both the main form and the application
// exist, the main form's central code is "999", and the marker file, resolved against the
// application's directory, exists.
bool networkDatabaseCentral(const QString &central)
{
    static const QStringList centrals = {QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003"),
                                         QStringLiteral("004")};
    if (centrals.contains(central))
        return true;
    const MainForm *main = mainForm();
    const TApplication *app = currentApplication();
    return main && app && main->Cod_Central() == QLatin1String("999")
           && QFileInfo::exists(resolvePath(app->cDirectory, QStringLiteral("c:\\Notebqs.bqs")));
}

} // namespace

std::optional<NetworkDatabase> networkDatabase(const QString &central, const NoticeSink &notice,
                                               const QString &settingsFile)
{
    if (!networkDatabaseCentral(central)) {
        report(notice, Notice::Kind::Alert, QStringLiteral("Identificador da associação não configurado"),
               QStringLiteral("BQS"));
        return std::nullopt;
    }
    const IniFile settings(resolvePath(settingsFile));
    const auto setting = [&settings](const char *key, const QString &fallback) {
        return settings.value(QStringLiteral("ODBC"), QString::fromLatin1(key), fallback);
    };
    NetworkDatabase d;
    d.server = setting("DSN", QString());
    // toInt gives 0 for text that is not a number, and qMax turns a negative value into 0: "abc"
    // and "-5" both become 0.
    d.port = qMax(0, setting("Porta", QStringLiteral("0")).toInt());
    d.database = setting("Database", QStringLiteral("dtbDemo"));
    d.user = setting("user", QStringLiteral("dtbDemo"));
    d.password = setting("PWD", QString());
    d.caFile = setting("CertificadoCA", QString()).trimmed();
    d.requireTls = db::settingIsYes(setting("ExigeTLS", QString()));
    // The password is registered with the error-secrets registry before any caller receives it.
    registerSecret(d.password);
    return d;
}

std::optional<QString> STRINGODBC(const QString &central, const NoticeSink &notice, const QString &settingsFile)
{
    const std::optional<NetworkDatabase> d = networkDatabase(central, notice, settingsFile);
    if (!d)
        return std::nullopt;
    // The fields go out in a fixed order. For example, database dtbDemo with port 0 gives
    // "DATABASE=dtbDemo;...;PWD=<password>;PORT=0;SERVER=<server>;UID=<user>".
    return QStringLiteral("DATABASE=") + d->database + QStringLiteral(";DRIVER={MySQL ODBC 3.51 Driver}")
           + QStringLiteral(";OPTION=0;PWD=") + d->password + QStringLiteral(";PORT=%1;SERVER=").arg(d->port) + d->server
           + QStringLiteral(";UID=") + d->user;
}

QString BQSDNS()
{
    const TApplication *app = currentApplication();
    // Without an application or a server directory the result is empty, and Get is never called.
    if (!app || !app->oServers)
        return QString();
    return app->oServers->Get(QStringLiteral("REG")).Servidor->Dns.trimmed();
}

} // namespace tivra
