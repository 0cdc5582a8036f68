#include "shell/unpacker_install.h"

#include "base/dialogs.h"
#include "base/win_path.h"
#include "platform/own_file.h"
#include "unpacker/no_follow.h"
#include "unpacker/t_fm_kavrop.h"
#include "unpacker/update_install.h"

#include <QFile>

#include <cstdio>
#include <unistd.h>

namespace tivra {

bool DETECTAKAVROP(const QString &programFolder)
{
    const QString waiting = resolvePath(programFolder, QStringLiteral("kavrop.ex_"));
    if (kavrop::nofollow::kindOf(waiting) == kavrop::nofollow::Kind::Missing)
        return true;
    // The unpacker runs as this user: only a file of this user's own that nobody else can change
    // takes its place, and what is put in place is read from the descriptor that was checked.
    QString why;
    const int fd = openOwnFile(waiting, &why);
    if (fd < 0) {
        if (!why.isEmpty()) {
            kavrop::logMessage(programFolder + QLatin1Char('/'), why);
            MsgAlert(why);
        }
        return false;
    }
    const QString target = resolvePath(programFolder, QStringLiteral("kavrop"));
    const QString partial = target + QStringLiteral(".novo");
    kavrop::nofollow::removeTree(partial);
    const bool copied = kavrop::nofollow::copyFile(fd, partial, why, 0755);
    ::close(fd);
    // rename(2) replaces the old file in one step: never a moment without an unpacker.
    if (!copied || std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) != 0) {
        kavrop::nofollow::removeTree(partial);
        return false;
    }
    kavrop::nofollow::syncPath(programFolder);
    QFile::remove(waiting);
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
