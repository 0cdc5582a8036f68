#include "platform/sibling_file.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

namespace tivra {

SiblingFile::SiblingFile(const QString &finalName) : finalName_(finalName) {}

SiblingFile::~SiblingFile()
{
    if (!committed_ && !path_.isEmpty())
        QFile::remove(path_);
}

bool SiblingFile::create()
{
    const QFileInfo info(finalName_);
    QTemporaryFile file(info.absolutePath() + u"/." + info.fileName() + u".XXXXXX");
    file.setAutoRemove(false);
    if (!file.open())
        return false;
    path_ = file.fileName();
    return true;
}

bool SiblingFile::createFromFinal()
{
    if (!create())
        return false;
    QFile::remove(path_);
    return QFile::copy(finalName_, path_);
}

int SiblingFile::commit()
{
    // A temporary file is private to its owner; the result gets the permissions the file
    // it replaces had, or the usual ones for a new file.
    const QFileInfo final(finalName_);
    QFile::setPermissions(path_, final.exists() ? final.permissions()
                                                : QFile::ReadOwner | QFile::WriteOwner
                                                      | QFile::ReadUser | QFile::WriteUser
                                                      | QFile::ReadGroup | QFile::ReadOther);
    if (std::rename(QFile::encodeName(path_).constData(), QFile::encodeName(finalName_).constData())
        != 0)
        return errno != 0 ? errno : EIO;
    committed_ = true;
    return 0;
}

} // namespace tivra
