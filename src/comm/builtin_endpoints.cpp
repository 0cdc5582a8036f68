#include "comm/builtin_endpoints.h"

#include "base/application.h"
#include "base/error_secrets.h"
#include "base/ini_file.h"
#include "base/main_form.h"
#include "base/server_directory.h"
#include "base/win_path.h"

#include <QFileInfo>

namespace tivra {

namespace {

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

std::optional<QString> STRINGODBC(const QString &central, const NoticeSink &notice, const QString &settingsFile)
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
    const QString server = setting("DSN", QString());
    const QString database = setting("Database", QStringLiteral("dtbDemo"));
    const QString user = setting("user", QStringLiteral("dtbDemo"));
    const QString password = setting("PWD", QString());
    registerSecret(password);
    return QStringLiteral("DATABASE=") + database + QStringLiteral(";DRIVER={MySQL ODBC 3.51 Driver}")
           + QStringLiteral(";OPTION=0;PWD=") + password + QStringLiteral(";PORT=0;SERVER=") + server
           + QStringLiteral(";UID=") + user;
}

QString BQSDNS()
{
    const TApplication *app = currentApplication();
    if (!app || !app->oServers)
        return QString();
    return app->oServers->Get(QStringLiteral("REG")).Servidor->Dns.trimmed();
}

} // namespace tivra
