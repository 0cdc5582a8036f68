#include "shell/unpacker_install.h"

#include "base/dialogs.h"
#include "base/win_path.h"
#include "unpacker/t_fm_kavrop.h"
#include "unpacker/update_install.h"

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

bool finishInterruptedUpdate(const QString &programFolder)
{
    QString message;
    switch (kavrop::recoverUpdate(programFolder, QStringLiteral("TIVRA"), &message)) {
    case kavrop::Recovered::Nothing:
        return true;
    case kavrop::Recovered::Busy:
        MsgStop(message);
        return false;
    case kavrop::Recovered::Failed:
        // Neither version is whole, or the record is not ours: the program does not start on it.
        kavrop::logMessage(programFolder + QLatin1Char('/'), message);
        MsgStop(message);
        return false;
    case kavrop::Recovered::Completed:
    case kavrop::Recovered::RolledBack:
        break;
    }
    kavrop::logMessage(programFolder + QLatin1Char('/'), message);
    return true;
}

} // namespace tivra
