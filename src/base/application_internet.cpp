/*
 * Loads and saves the Internet access settings from the [Internet] section of an INI file, and
 * opens the plugged-in settings editor if one is set.
 */
#include "base/application_internet.h"

#include "base/ini_file.h"

namespace tivra {

namespace {
const QString kSection = QStringLiteral("Internet");
}

void TCFGInternet::Load(IniFile &ini)
{
    const int type = ini.value(kSection, QStringLiteral("Type"), QString()).trimmed().toInt();
    // A missing, zero or non-numeric Type reads as 0 and becomes 1, direct access.
    iType = type == 0 ? 1 : type;
    iProxy = ini.value(kSection, QStringLiteral("Proxy"), QString());
    iProxyPass = ini.value(kSection, QStringLiteral("ProxyPass"), QString());
    // Only an exact "Sim" counts as true, so both the default "Não" and the "Nao" written by Save
    // read back as false.
    iPassivo = ini.value(kSection, QStringLiteral("Passive"), QStringLiteral("Não")).trimmed()
               == QLatin1String("Sim");
}

void TCFGInternet::Save(IniFile &ini) const
{
    ini.setValue(kSection, QStringLiteral("Type"), QString::number(iType));
    ini.setValue(kSection, QStringLiteral("Proxy"), iProxy);
    ini.setValue(kSection, QStringLiteral("ProxyPass"), iProxyPass);
    ini.setValue(kSection, QStringLiteral("Passive"), iPassivo ? QStringLiteral("Sim") : QStringLiteral("Nao"));
    ini.save(); // owner-only, as every settings file
}

void TCFGInternet::Edit()
{
    // Without a plugged-in editor nothing happens.
    if (editor)
        editor(*this);
}

} // namespace tivra
