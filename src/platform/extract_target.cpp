/*
 * Places one extracted file under a root. prepareFolder() builds its folders level by level,
 * moveAside() renames a file already there to a backup, and create() opens the new file only where
 * nothing has the name. commit() or rollback() then settles the outcome, and the destructor rolls
 * back when neither was called.
 */
#include "platform/extract_target.h"

#include <QDir>
#include <QFileInfo>
#include <QTime>

namespace tivra {


ExtractTarget::ExtractTarget(const QString &root, const QString &relative)
    : root_(QDir::cleanPath(root))
{
    // With no slash, cut is -1, so the folder is the root plus "/" and the name is the whole path;
    // "a/b.txt" gives folder root/a/ and name b.txt.
    const qsizetype cut = relative.lastIndexOf(u'/');
    folder_ = root_ + u'/' + relative.left(cut + 1);
    name_ = relative.mid(cut + 1);
}

ExtractTarget::~ExtractTarget()
{
    if (!done_)
        rollback();
}

bool ExtractTarget::prepareFolder()
{
    if (!QDir().mkpath(root_))
        return false;
    // Level by level, so that a link already inside the root never leads a new folder (or
    // the file) elsewhere: every level must be a real folder.
    QString level = root_;
    for (const QString &name : folder_.mid(root_.size()).split(u'/', Qt::SkipEmptyParts)) {
        level += u'/' + name;
        const QFileInfo info(level);
        if (info.isSymLink() || (info.exists() && !info.isDir()))
            return false;
        if (!info.exists() && !QDir().mkdir(level))
            return false;
    }
    return true;
}

bool ExtractTarget::moveAside()
{
    const QFileInfo existing(path());
    // A dangling link does not exist but is still moved aside, so nothing stands in create()'s
    // way.
    if (!existing.exists() && !existing.isSymLink())
        return true;
    if (existing.isDir() && !existing.isSymLink())
        return false;
    const QString suffix = existing.suffix();
    // notes.txt at 14:03:09 becomes notes-140309-bkp.txt in the same folder.
    backup_ = folder_ + existing.completeBaseName() + u'-'
              + QTime::currentTime().toString(QStringLiteral("hhmmss")) + u"-bkp"
              + (suffix.isEmpty() ? QString() : u'.' + suffix);
    if (QFile::rename(path(), backup_))
        return true;
    backup_.clear();
    return false;
}

bool ExtractTarget::create(QFile &file)
{
    file.setFileName(path());
    created_ = file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    return created_;
}

void ExtractTarget::dropFile()
{
    if (created_)
        QFile::remove(path());
    created_ = false;
}

void ExtractTarget::commit()
{
    done_ = true;
    if (!backup_.isEmpty())
        QFile::remove(backup_);
}

void ExtractTarget::rollback()
{
    done_ = true;
    if (created_)
        QFile::remove(path());
    if (!backup_.isEmpty())
        QFile::rename(backup_, path());
}

} // namespace tivra
