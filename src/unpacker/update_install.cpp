#include "unpacker/update_install.h"

#include "base/win_path.h"
#include "platform/unzip_file.h"
#include "platform/zip_entry_name.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tivra::kavrop {

namespace {

bool removeAny(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return !info.exists() && !info.isSymLink() ? true : QFile::remove(path);
}

// rename(2) over the target, in one step.
bool renameOver(const QString &from, const QString &to, QString *why)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (why)
        *why = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

} // namespace

namespace {
// The file a package entry replaces: the existing one of any letter case ("TIVRA" replaces
// "tivra"), else a new file under the entry's name.
QString targetName(const QString &folder, const QString &name)
{
    return QFileInfo(resolvePath(folder, name)).fileName();
}
} // namespace

QString backupName(const QString &id, const QTime &time)
{
    return id + time.toString(QStringLiteral("hh-mm-ss")) + QStringLiteral(".bkp");
}

void pruneBackups(const QString &folder, const QString &id, const QDate &today)
{
    QFileInfoList found = QDir(folder).entryInfoList({id + QStringLiteral("*.bkp")},
                                                     QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                                     QDir::NoSort);
    std::sort(found.begin(), found.end(),
              [](const QFileInfo &a, const QFileInfo &b) { return a.lastModified() < b.lastModified(); });
    if (!found.isEmpty())
        found.removeLast(); // the newest stays, whatever its date
    for (const QFileInfo &old : found)
        if (old.lastModified().date() < today)
            removeAny(old.absoluteFilePath());
}

UpdateInstall::UpdateInstall(QString id, QString package, QString target, QString executable)
    : id_(std::move(id)), package_(std::move(package)), target_(std::move(target)), executable_(std::move(executable))
{
    staging_ = target_ + QStringLiteral(".kavrop-") + id_ + QLatin1Char('/');
}

UpdateInstall::~UpdateInstall() { removeAny(staging_); }

QStringList UpdateInstall::entries() const
{
    TEUnZipFile zip;
    zip.cFileName = package_;
    QStringList names;
    for (const ZipEntryInfo &entry : zip.FilesInfo()) {
        if (zipname::isFolderEntry(entry.name))
            continue;
        const QString name = zipname::bareName(entry.name);
        names.removeIf([&](const QString &n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
        names.append(name);
    }
    return names;
}

bool UpdateInstall::stage()
{
    removeAny(staging_);
    if (!QDir().mkpath(staging_)) {
        error_ = QStringLiteral("Não foi possível criar a pasta %1.").arg(staging_);
        return false;
    }
    TEUnZipFile zip;
    zip.cFileName = package_;
    zip.cDirectory = staging_;
    zip.lIncludePath = false;
    if (!zip.Run()) {
        error_ = zip.cLastError;
        return false;
    }
    return true;
}

bool UpdateInstall::copyInto(const QString &from, const QString &to)
{
    QFile::remove(to);
    return QFile::copy(from, to);
}

bool UpdateInstall::makeBackup(const QStringList &names, const QString &workingFolder, const QDateTime &now)
{
    const QString folder = QDir(workingFolder).absolutePath() + QLatin1Char('/');
    pruneBackups(folder, id_, now.date());
    backup_ = folder + backupName(id_, now.time()) + QLatin1Char('/');
    removeAny(backup_);
    if (!QDir().mkpath(backup_)) {
        error_ = QStringLiteral("Não foi possível copiar executável %1 => %2").arg(executable_, backup_);
        backup_.clear();
        return false;
    }
    for (const QString &name : names) {
        const QString current = target_ + targetName(target_, name);
        const QFileInfo info(current);
        if (!info.exists() && !info.isSymLink())
            continue;
        existed_.append(name);
        // A folder or link in the way is not ours to copy: its replacement fails below, and
        // restoring leaves it as it is.
        if (!info.isFile() || info.isSymLink())
            continue;
        if (!copyInto(current, backup_ + name)) {
            error_ = QStringLiteral("Não foi possível copiar executável %1 => %2").arg(current, backup_ + name);
            removeAny(backup_);
            backup_.clear();
            return false;
        }
    }
    return true;
}

bool UpdateInstall::replace(const QStringList &names)
{
    const QString executableName = QFileInfo(executable_).fileName();
    for (const QString &name : names) {
        const QString staged = staging_ + name;
        const QString target = target_ + targetName(target_, name);
        QFile::Permissions permissions = QFile::permissions(staged);
        if (QFileInfo(target).isFile())
            permissions |= QFile::permissions(target);
        if (name.compare(executableName, Qt::CaseInsensitive) == 0)
            permissions |= QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;
        QFile::setPermissions(staged, permissions);
        if (status)
            status(name);
        QString why;
        if (!renameOver(staged, target, &why)) {
            error_ = QStringLiteral("Não foi possível substituir %1: %2").arg(target, why);
            return false;
        }
        replaced_.append(name);
    }
    return true;
}

void UpdateInstall::restore()
{
    restored_ = true;
    for (const QString &name : std::as_const(replaced_)) {
        const QString target = target_ + targetName(target_, name);
        const bool had = std::any_of(existed_.cbegin(), existed_.cend(), [&](const QString &n) { return n == name; });
        if (!had) {
            QFile::remove(target);
            continue;
        }
        const QString saved = backup_ + name;
        if (!QFileInfo(saved).isFile())
            continue;
        // Beside the target first, then in place in one step.
        const QString partial = target_ + QStringLiteral(".kavrop-restaura-") + name;
        bool back = copyInto(saved, partial);
        if (back) {
            QFile::setPermissions(partial, QFile::permissions(saved));
            back = renameOver(partial, target, nullptr);
            if (!back)
                QFile::remove(partial);
        }
        if (!back)
            error_ += QStringLiteral("\r\nNão foi possível restaurar %1 de %2: copie-o de volta antes de abrir o "
                                     "programa.")
                          .arg(target, saved);
    }
}

bool UpdateInstall::run(const QString &workingFolder, const QDateTime &now)
{
    const bool done = install(workingFolder, now);
    removeAny(staging_);
    return done;
}

bool UpdateInstall::install(const QString &workingFolder, const QDateTime &now)
{
    const QStringList names = entries();
    if (names.isEmpty()) {
        error_ = QStringLiteral("Não foi possível carregar lista de arquivos à descompactar");
        return false;
    }
    if (!stage())
        return false;
    if (!makeBackup(names, workingFolder, now))
        return false;
    if (!replace(names)) {
        restore();
        return false;
    }
    removeAny(backup_);
    backup_.clear();
    return true;
}

} // namespace tivra::kavrop
