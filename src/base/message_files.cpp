/*
 * Copies, moves and deletes files for scripts: Windows-style names are resolved, and wildcard
 * masks are expanded in the file-name part only. Copies and moves never overwrite, because each
 * destination goes through freeName. A move tries a rename first, then falls back to a copy
 * followed by removal of the source. Deletes send files to the desktop trash. Each call answers
 * whether every source matched and every file was handled, and shows an error box for each failed
 * file unless noErrorDialogs is set.
 */
#include "base/message_files.h"

#include "base/dialogs.h"
#include "base/win_path.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace tivra {

namespace {

// The files a source names: itself, or the matches of a wildcard in its file name.
QStringList expand(const QString &source, bool filesOnly)
{
    const QString path = resolvePath(source);
    const QFileInfo info(path);
    // Without * or ?, the source is one path and must exist; with filesOnly, a folder at that path
    // yields nothing.
    if (!info.fileName().contains(u'*') && !info.fileName().contains(u'?'))
        return info.exists() && (!filesOnly || info.isFile()) ? QStringList{path} : QStringList{};
    QDir::Filters filters = QDir::Files | QDir::Hidden;
    if (!filesOnly)
        filters |= QDir::Dirs | QDir::NoDotAndDotDot;
    QStringList found;
    const QFileInfoList matches = QDir(info.absolutePath()).entryInfoList(
        {info.fileName()}, filters | QDir::CaseSensitive, QDir::Name);
    for (const QFileInfo &match : matches)
        found.append(match.absoluteFilePath());
    // Masks are written without regard to letter case: the exact spelling first, then any case.
    if (found.isEmpty()) {
        const QFileInfoList any =
            QDir(info.absolutePath()).entryInfoList({info.fileName()}, filters, QDir::Name);
        for (const QFileInfo &match : any)
            found.append(match.absoluteFilePath());
    }
    return found;
}

bool copyTree(const QString &from, const QString &to)
{
    // A plain file is copied with QFile::copy, which does not replace an existing destination.
    if (!QFileInfo(from).isDir())
        return QFile::copy(from, to);
    if (!QDir().mkpath(to))
        return false;
    const QFileInfoList entries =
        QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        // A symbolic link inside a folder makes the copy fail rather than be followed; whatever
        // was copied before it stays.
        if (entry.isSymLink() || !copyTree(entry.absoluteFilePath(), to + u'/' + entry.fileName()))
            return false;
    }
    return true;
}

bool transfer(const QStringList &sources, const QStringList &targets, bool move, bool filesOnly,
              bool noErrorDialogs)
{
    // An empty source list answers false.
    bool allDone = !sources.isEmpty();
    for (qsizetype i = 0; i < sources.size(); ++i) {
        // A single target serves every source; otherwise sources are paired with targets by index.
        const QString target = resolvePath(targets.value(targets.size() == 1 ? 0 : i));
        const QStringList files = expand(sources[i], filesOnly);
        if (files.isEmpty() || target.isEmpty()) {
            allDone = false;
            continue;
        }
        // Several files, or a target that is a folder, go into the folder.
        const bool intoFolder = files.size() > 1 || QFileInfo(target).isDir() || target.endsWith(u'/');
        for (const QString &file : files) {
            const QString destination =
                freeName(intoFolder ? QDir(target).filePath(QFileInfo(file).fileName()) : target);
            QDir().mkpath(QFileInfo(destination).absolutePath());
            // When the rename fails, the source is copied and removed only after the copy
            // succeeded.
            bool done = move ? QFile::rename(file, destination) : false;
            if (!done) {
                done = copyTree(file, destination);
                if (done && move)
                    done = QFileInfo(file).isDir() ? QDir(file).removeRecursively() : QFile::remove(file);
            }
            if (!done) {
                allDone = false;
                if (!noErrorDialogs)
                    MsgStop(QStringLiteral("Não foi possível %1 %2 para %3")
                                .arg(move ? QStringLiteral("mover") : QStringLiteral("copiar"),
                                     file, destination),
                            CNOMEUSU());
            }
        }
    }
    return allDone;
}

// The desktop's trash (freedesktop.org layout): the file under Trash/files, a note of where it
// came from under Trash/info.
bool moveToTrash(const QString &file)
{
    // The trash is under the generic data location, such as ~/.local/share/Trash.
    const QString trash =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
    if (!QDir().mkpath(trash + QStringLiteral("/files")) || !QDir().mkpath(trash + QStringLiteral("/info")))
        return false;
    // The files entry and the info note share one name, so the desktop can pair them.
    const QString inTrash = freeName(trash + QStringLiteral("/files/") + QFileInfo(file).fileName());
    const QString name = QFileInfo(inTrash).fileName();
    QFile info(trash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"));
    // NewOnly fails when an info note of that name already exists, so none is overwritten.
    if (!info.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    // The path is percent-encoded with its slashes kept. The date is local time cut to seconds, as
    // yyyy-MM-ddTHH:mm:ss.
    info.write("[Trash Info]\nPath=" + QUrl::toPercentEncoding(QFileInfo(file).absoluteFilePath(), "/")
               + "\nDeletionDate="
               + QDateTime::currentDateTime().toString(Qt::ISODate).left(19).toLatin1() + "\n");
    info.close();
    bool moved = QFile::rename(file, inTrash);
    if (!moved && copyTree(file, inTrash))
        moved = QFileInfo(file).isDir() ? QDir(file).removeRecursively() : QFile::remove(file);
    // When the file could not be moved, its info note is removed so the trash holds no note
    // without a file.
    if (!moved)
        info.remove();
    return moved;
}

} // namespace

QString freeName(const QString &path)
{
    if (!QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    const QString stem = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    // An existing "/x/report.txt" tries "report (2).txt", then "report (3).txt", and so on.
    // completeBaseName keeps "archive.tar" of "archive.tar.gz", so the number goes before the last
    // suffix.
    for (int n = 2;; ++n) {
        const QString candidate =
            info.absolutePath() + u'/' + stem + QStringLiteral(" (%1)").arg(n) + suffix;
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

// The unnamed parameters are accepted and ignored.
bool MSGCOPY(const QStringList &sources, const QStringList &targets, const QString &,
             bool filesOnly, bool, bool noErrorDialogs)
{
    return transfer(sources, targets, false, filesOnly, noErrorDialogs);
}

bool MSGMOVE(const QStringList &sources, const QStringList &targets, const QString &,
             bool filesOnly, bool, bool noErrorDialogs)
{
    return transfer(sources, targets, true, filesOnly, noErrorDialogs);
}

bool MSGDELETE(const QStringList &files, const QString &, bool filesOnly, bool, bool noErrorDialogs)
{
    // As in transfer, an empty list answers false; a source with no match marks failure, but the
    // remaining sources are still handled.
    bool allDone = !files.isEmpty();
    for (const QString &source : files) {
        const QStringList matches = expand(source, filesOnly);
        if (matches.isEmpty())
            allDone = false;
        for (const QString &file : matches) {
            if (moveToTrash(file))
                continue;
            allDone = false;
            if (!noErrorDialogs)
                MsgStop(QStringLiteral("Não foi possível excluir ") + file, CNOMEUSU());
        }
    }
    return allDone;
}

} // namespace tivra
