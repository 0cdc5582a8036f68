/*
 * Reads and writes the server section of the settings file as a ServerSettings value. Host, port,
 * database and user are trimmed, a port outside 1..65535 keeps the default, and a relative CA file
 * is taken from the settings file's folder. Both directions hand any non-empty password to
 * registerSecret.
 */
#include "data/db/server_settings.h"

#include "base/error_secrets.h"
#include "base/ini_file.h"

#include <QDir>
#include <QFileInfo>

namespace tivra::db {

const QString kServerSection = QStringLiteral("BancoDeDados");

bool settingIsYes(const QString &value)
{
    // Trimmed and upper-cased before comparing, so " sim " becomes "SIM" and counts as yes; any
    // other word, "yes" included, is no.
    const QString v = value.trimmed().toUpper();
    return v == QLatin1String("S") || v == QLatin1String("SIM") || v == QLatin1String("1")
           || v == QLatin1String("TRUE");
}

QString ServerSettings::where() const
{
    return QStringLiteral("%1:%2/%3").arg(host.trimmed()).arg(port).arg(database.trimmed());
}

ServerSettings readServerSettings(const IniFile &ini)
{
    ServerSettings s;
    s.host = ini.value(kServerSection, QStringLiteral("Servidor"), QString()).trimmed();
    bool ok = false;
    // A port that is not a number, or lies outside 1..65535, leaves the default 3306: "abc", "0"
    // and "70000" all give 3306.
    const int port = ini.value(kServerSection, QStringLiteral("Porta"), QString()).trimmed().toInt(&ok);
    if (ok && port > 0 && port < 65536)
        s.port = port;
    s.database = ini.value(kServerSection, QStringLiteral("Banco"), QString()).trimmed();
    s.user = ini.value(kServerSection, QStringLiteral("Usuario"), QString()).trimmed();
    // Not trimmed: spaces at the edges of a password are part of it.
    s.password = ini.value(kServerSection, QStringLiteral("Senha"), QString());
    // A file named without a folder is beside the settings file.
    const QString ca = ini.value(kServerSection, QStringLiteral("CertificadoCA"), QString()).trimmed();
    // A settings file at /x/tivra.ini with "ca.pem" gives /x/ca.pem; a path that is already
    // absolute is kept as it is.
    if (!ca.isEmpty())
        s.caFile = QFileInfo(ini.path()).absoluteDir().absoluteFilePath(ca);
    s.requireTls = settingIsYes(ini.value(kServerSection, QStringLiteral("ExigeTLS"), QString()));
    if (!s.password.isEmpty())
        registerSecret(s.password);
    return s;
}

void writeServerSettings(IniFile &ini, const ServerSettings &s)
{
    // Unset means an empty host or database after trimming.
    if (!s.isSet()) {
        ini.removeSection(kServerSection);
        return;
    }
    ini.setValue(kServerSection, QStringLiteral("Servidor"), s.host.trimmed());
    // The port is always written, the default 3306 too.
    ini.setValue(kServerSection, QStringLiteral("Porta"), QString::number(s.port));
    ini.setValue(kServerSection, QStringLiteral("Banco"), s.database.trimmed());
    ini.setValue(kServerSection, QStringLiteral("Usuario"), s.user.trimmed());
    ini.setValue(kServerSection, QStringLiteral("Senha"), s.password);
    // An empty CA file or a false requireTls removes its key instead of writing an empty value.
    if (!s.caFile.trimmed().isEmpty())
        ini.setValue(kServerSection, QStringLiteral("CertificadoCA"), s.caFile.trimmed());
    else
        ini.remove(kServerSection, QStringLiteral("CertificadoCA"));
    if (s.requireTls)
        ini.setValue(kServerSection, QStringLiteral("ExigeTLS"), QStringLiteral("S"));
    else
        ini.remove(kServerSection, QStringLiteral("ExigeTLS"));
    if (!s.password.isEmpty())
        registerSecret(s.password);
}

} // namespace tivra::db
