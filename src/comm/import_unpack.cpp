/*
 * Takes X<seq>.LST out of X<seq>.ZIP into `folder`: "X12.ZIP" gives "X12.LST". A previous copy is
 * removed first, and a failed or empty extraction removes any partial file and answers empty with
 * `error` set.
 */
#include "comm/import_unpack.h"

#include "platform/unzip_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tivra {

QString unpackList(const QString &zipPath, const QString &folder, QString *error)
{
    const QString entry = QFileInfo(zipPath).completeBaseName() + QStringLiteral(".LST");
    const QString target = QDir(folder).filePath(entry);
    // A leftover of an earlier run must not pass for this archive's contents.
    QFile::remove(target);
    TEUnZipFile unzip;
    unzip.cFileName = zipPath;
    unzip.cDirectory = folder;
    unzip.lIncludePath = false;
    unzip.aFileMask = {entry};
    const bool ran = unzip.Run();
    if (!ran || !QFileInfo::exists(target)) {
        if (error)
            *error = ran ? QStringLiteral("O arquivo %1 não contém %2").arg(QFileInfo(zipPath).fileName(), entry)
                         : unzip.cLastError;
        QFile::remove(target);
        return {};
    }
    // The archive is deleted only after its entry is confirmed on disk.
    QFile::remove(zipPath);
    return target;
}

} // namespace tivra
