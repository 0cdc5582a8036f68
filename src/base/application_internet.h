#pragma once
#include <QString>

#include <functional>

// The Internet access settings, kept in the [Internet] section of the application INI file.
namespace tivra {

class IniFile;

class TCFGInternet
{
public:
    int iType = 1;      // 1 direct, 2 preconfigured, 3 through a proxy, 4 no auto-proxy
    QString iProxy;
    QString iProxyPass; // never shown or logged
    bool iPassivo = false;

    void Load(IniFile &ini);
    void Save(IniFile &ini) const;
    // The settings window is another window's business; it is plugged in here.
    std::function<void(TCFGInternet &)> editor;
    void Edit();

    // Proxy and its password apply only to access type 3.
    QString Proxy() const { return iType == 3 ? iProxy : QString(); }
    QString ProxyPass() const { return iType == 3 ? iProxyPass : QString(); }
};

} // namespace tivra
