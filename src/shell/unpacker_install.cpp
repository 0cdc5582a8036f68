#include "shell/unpacker_install.h"

#include "base/win_path.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace tivra {

bool DETECTAKAVROP(const QString &programFolder)
{
    const QString waiting = resolvePath(programFolder, QStringLiteral("kavrop.ex_"));
    if (!QFileInfo::exists(waiting))
        return true;
    const QString target = resolvePath(programFolder, QStringLiteral("kavrop"));
    const QString partial = target + QStringLiteral(".novo");
    std::error_code error;
    // rename(2) replaces the old file atomically; a copy first when it cannot (another device).
    std::filesystem::rename(waiting.toStdString(), target.toStdString(), error);
    if (error) {
        QFile::remove(partial);
        if (!QFile::copy(waiting, partial))
            return false;
        std::filesystem::rename(partial.toStdString(), target.toStdString(), error);
        if (error) {
            QFile::remove(partial);
            return false;
        }
        QFile::remove(waiting);
    }
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ExeOwner | QFileDevice::ReadOwner
                                      | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    return true;
}

} // namespace tivra
