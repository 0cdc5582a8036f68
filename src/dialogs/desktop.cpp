#include "dialogs/desktop.h"

#include "base/services.h"

#include <QDesktopServices>
#include <QStandardPaths>
#include <QUrl>

namespace tivra {

bool openAddress(const QUrl &url)
{
    const auto &open = services().desktop.openUrl;
    return open ? open(url) : QDesktopServices::openUrl(url);
}

QString desktopFolder()
{
    const auto &folder = services().desktop.desktopFolder;
    return folder ? folder() : QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

} // namespace tivra
