#include "comm/ftp_options.h"

#include "base/application_internet.h"
#include "base/ini_file.h"

namespace tivra {

void FtpOptions::applySettings(const TCFGInternet &internet, const IniFile &ini)
{
    const QString section = QStringLiteral("Internet");
    passive = internet.iPassivo;
    accessType = internet.iType;
    proxy = internet.Proxy();
    proxyBypass = internet.ProxyPass();
    const int setPort = ini.value(section, QStringLiteral("FtpPort"), QString()).trimmed().toInt();
    port = setPort > 0 && setPort < 65536 ? setPort : 21;
    tls = ini.value(section, QStringLiteral("FtpTLS"), QString()).trimmed().compare(QLatin1String("Sim"), Qt::CaseInsensitive) == 0;
    caFile = ini.value(section, QStringLiteral("FtpCAFile"), QString()).trimmed();
}

} // namespace tivra
