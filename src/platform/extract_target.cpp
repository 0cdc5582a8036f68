#include "platform/extract_target.h"

#include <QDir>
#include <QFileInfo>
#include <QTime>

namespace tivra {

namespace {

bool isInside(const QString &path, const QString &root)
{
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonicalRoot.isEmpty() || canonical.isEmpty())
        return false;
    return canonical == canonicalRoot || canonical.startsWith(canonicalRoot + u'/');
}

} // namespace

ExtractTarget::ExtractTarget(const QString &root, const QString &relative)
    : root_(QDir::cleanPath(root))
{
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
    if (!QDir().mkpath(root_) || !QDir().mkpath(folder_))
        return false;
    return isInside(folder_, root_);
}

bool ExtractTarget::moveAside()
{
    const QFileInfo existing(path());
    if (!existing.exists() && !existing.isSymLink())
        return true;
    if (existing.isDir() && !existing.isSymLink())
        return false;
    const QString suffix = existing.suffix();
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
