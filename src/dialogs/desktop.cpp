/*
 * Answers desktop places and opens addresses, using the hooks in services().desktop when they are
 * set and Qt's standard calls otherwise.
 */
#include "dialogs/desktop.h"

#include "base/services.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace tivra {

bool openAddress(const QUrl &url)
{
    const auto &open = services().desktop.openUrl;
    return open ? open(url) : QDesktopServices::openUrl(url);
}

namespace {

QString userDesktop()
{
    const auto &folder = services().desktop.desktopFolder;
    return folder ? folder() : QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString userDocuments()
{
    const auto &folder = services().desktop.documentsFolder;
    return folder ? folder() : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

} // namespace

QString desktopFolder()
{
    // The desktop comes first, then documents; the first that exists as a directory wins, else the
    // home folder.
    for (const QString &folder : {userDesktop(), userDocuments()})
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    return QDir::homePath();
}

QString savedPlaceText(const QString &folder)
{
    const QString desktop = userDesktop();
    // A folder matching the desktop gets the Portuguese phrase for the desktop; any other folder
    // is named with native separators.
    if (!desktop.isEmpty() && QDir(folder) == QDir(desktop))
        return QStringLiteral("na sua área de trabalho");
    return QStringLiteral("na pasta ") + QDir::toNativeSeparators(folder);
}

} // namespace tivra
