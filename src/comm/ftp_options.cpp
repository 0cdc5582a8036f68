/*
 * Fills FtpOptions from the Internet settings and the INI's [Internet] section, and keeps the
 * FtpTLSHosts list there: blank-separated hosts, compared without case, which rememberTls only
 * appends to, leaving the caller to save.
 */
#include "comm/ftp_options.h"

#include "base/application_internet.h"
#include "base/ini_file.h"

#include <QStringList>

namespace tivra {

namespace {

const QString kSection = QStringLiteral("Internet");
const QString kTlsHosts = QStringLiteral("FtpTLSHosts");

QStringList tlsHosts(const IniFile &ini)
{
    return ini.value(kSection, kTlsHosts, QString()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

void FtpOptions::applySettings(const TCFGInternet &internet, const IniFile &ini)
{
    const QString &section = kSection;
    passive = internet.iPassivo;
    accessType = internet.iType;
    proxy = internet.Proxy();
    proxyBypass = internet.ProxyPass();
    const int setPort = ini.value(section, QStringLiteral("FtpPort"), QString()).trimmed().toInt();
    // Anything outside 1 to 65535, including text such as "abc" that reads as 0, falls back to 21.
    port = setPort > 0 && setPort < 65536 ? setPort : 21;
    // Only "Sim", trimmed and in any case, turns demanded TLS on; any other value leaves it off.
    tls = ini.value(section, QStringLiteral("FtpTLS"), QString()).trimmed().compare(QLatin1String("Sim"), Qt::CaseInsensitive) == 0;
    caFile = ini.value(section, QStringLiteral("FtpCAFile"), QString()).trimmed();
}

bool FtpOptions::hasSpokenTls(const IniFile &ini, const QString &host)
{
    return tlsHosts(ini).contains(host.trimmed(), Qt::CaseInsensitive);
}

void FtpOptions::rememberTls(IniFile &ini, const QString &host)
{
    const QString name = host.trimmed();
    QStringList hosts = tlsHosts(ini);
    // A blank is the list's separator, so names containing one are refused; empty names and hosts
    // already listed leave the INI untouched.
    if (name.isEmpty() || name.contains(QLatin1Char(' ')) || hosts.contains(name, Qt::CaseInsensitive))
        return;
    hosts.append(name);
    ini.setValue(kSection, kTlsHosts, hosts.join(QLatin1Char(' ')));
}

} // namespace tivra
