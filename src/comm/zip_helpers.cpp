/*
 * Thin wrappers over TEUnZipFile and TEZipFile: each copies its arguments into the object's fields
 * and calls Run. CRIAZIPGERAL can also drive a label and progress bar while it runs, and deletes
 * the source files after a successful run.
 */
#include "comm/zip_helpers.h"

#include "base/dialogs.h"
#include "platform/unzip_file.h"
#include "platform/zip_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>

namespace tivra {

bool BQS_UNZIPFILE(const QString &archive, const QString &, bool withPath, const QString &password,
                   const QString &folder, const QStringList &entries)
{
    TEUnZipFile unzip;
    unzip.cFileName = archive;
    unzip.cDirectory = folder;
    unzip.lIncludePath = withPath;
    unzip.cPassword = password;
    if (!entries.isEmpty()) {
        // A non-empty list replaces the object's masks; each entry is copied, so converting
        // slashes to backslashes leaves the caller's list untouched.
        unzip.aFileMask.clear();
        for (QString entry : entries)
            unzip.aFileMask.append(entry.replace(u'/', u'\\'));
    }
    return unzip.Run();
}

bool CRIAZIPGERAL(const QString &folder, const QString &archive, const QStringList &files, QLabel *label,
                  QProgressBar *progress, bool deleteFiles, bool withPath, const QString &password, bool quiet)
{
    TEZipFile zip;
    zip.cFileName = QDir(folder).filePath(archive);
    zip.nCompressionLevel = TEZipFile::pkBEST;
    zip.lIncludePath = withPath;
    zip.cPassword = password;
    for (const QString &file : files)
        zip.AddFile(file);
    if (label && progress) {
        // The bar's maximum is the file count; each file-change callback advances it by one and
        // processes events so the label and bar repaint during Run.
        progress->setMaximum(int(files.size()));
        zip.OnChangeFile = [label, progress, done = 0](const QString &name, int, int) mutable {
            label->setText(name);
            progress->setValue(++done);
            QCoreApplication::processEvents();
        };
    }
    // An empty file list counts as a failure without running the zip; the message is shown unless
    // quiet is set.
    if (files.isEmpty() || !zip.Run()) {
        if (!quiet)
            MsgStop(QStringLiteral("Não foi possível criar o arquivo ") + archive + QStringLiteral(" em ") + folder,
                    CNOMEUSU());
        return false;
    }
    // Files are removed only after Run succeeded, and failed removals are not reported.
    if (deleteFiles)
        for (const QString &file : files)
            QFile::remove(file);
    return true;
}

} // namespace tivra
