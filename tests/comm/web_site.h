#pragma once
#include "temp_install.h"

#include <QProcess>
#include <QStringList>

namespace tivra::test {

// The maker's web site (web_site.py) on loopback, serving the files of `folder` while it lives.
class WebSite
{
public:
    WebSite();
    ~WebSite();
    bool ready() const { return port_ > 0; }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    QString address(const QString &name) const { return QStringLiteral("http://") + host() + u'/' + name; }
    // Every path asked so far, query included.
    QStringList asked() const;

    TempInstall folder;

private:
    QProcess process_;
    int port_ = 0;
};

} // namespace tivra::test
