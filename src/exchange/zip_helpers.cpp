/*
 * Thin wrappers over the zip and unzip classes, and their registration by name for scripts.
 * BQS_UNZIPFILE and CRIAZIPGERAL fill a TEUnZipFile or a TEZipFile from their arguments and run
 * it. The registered functions read their script arguments by position. Through texts, they turn
 * either a list or a single non-empty text into the list of entries or files.
 */
#include "exchange/zip_helpers.h"

#include "base/dialogs.h"
#include "base/function_registry.h"
#include "exchange/remote_support_package.h"
#include "exchange/template_import.h"
#include "platform/unzip_file.h"
#include "platform/zip_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QApplication>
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
        unzip.aFileMask.clear();
        // The loop variable is a copy, so replace changes only what is appended, never the
        // caller's list. With no entries, the masks the unzip object starts with are left as they
        // are.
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
    // Progress is shown only when both widgets are given. The bar's maximum is the file count, and
    // the lambda's own counter advances by one per file. It also processes events, so the window
    // repaints while packing.
    if (label && progress) {
        progress->setMaximum(int(files.size()));
        zip.OnChangeFile = [label, progress, done = 0](const QString &name, int, int) mutable {
            label->setText(name);
            progress->setValue(++done);
            QCoreApplication::processEvents();
        };
    }
    // An empty file list counts as a failure without running the zip, and it shows the same stop
    // box unless quiet.
    if (files.isEmpty() || !zip.Run()) {
        if (!quiet)
            MsgStop(QStringLiteral("Não foi possível criar o arquivo ") + archive + QStringLiteral(" em ") + folder,
                    CNOMEUSU());
        return false;
    }
    if (deleteFiles)
        for (const QString &file : files)
            QFile::remove(file);
    return true;
}

namespace {

// An array gives one text per item, and a non-empty text gives a one-item list. Anything else
// gives an empty list, which for BQS_UNZIPFILE means no masks are set.
QStringList texts(const Value &value)
{
    QStringList list;
    if (value.isArray())
        for (const Value &item : value.list())
            list.append(item.toText());
    else if (value.isText() && !value.toText().isEmpty())
        list.append(value.toText());
    return list;
}

} // namespace

void registerZipHelperFunctions()
{
    FunctionRegistry &r = FunctionRegistry::instance();
    r.add(QStringLiteral("IMPORTAZIPFAST"), [](const Args &a) {
        // Script arguments 1 and 2 are the folder and the package; argument 0 is not read.
        IMPORTAZIPFAST(QApplication::activeWindow(), argText(a, 1), argText(a, 2));
        return Value();
    });
    r.add(QStringLiteral("CRIAZIPGERAL"), [](const Args &a) {
        // Arguments 3 and 4 are skipped, so scripts get no label or progress bar. Argument 6,
        // which stores folders, defaults to true.
        return Value(CRIAZIPGERAL(argText(a, 0), argText(a, 1), texts(arg(a, 2)), nullptr, nullptr, argBool(a, 5),
                                  argBool(a, 6, true), argText(a, 7), argBool(a, 8)));
    });
    r.add(QStringLiteral("BQS_UNZIPFILE"), [](const Args &a) {
        // Argument 1 is not read, and the unused files parameter gets an empty text.
        return Value(BQS_UNZIPFILE(argText(a, 0), QString(), argBool(a, 2), argText(a, 3), argText(a, 4),
                                   texts(arg(a, 5))));
    });
    r.add(QStringLiteral("DETECTAVNC"), [](const Args &a) {
        DETECTAVNC(argBool(a, 0, true));
        return Value();
    });
    r.add(QStringLiteral("DESCOMPACTAVNC"), [](const Args &a) {
        DESCOMPACTAVNC(argText(a, 0));
        return Value();
    });
}

} // namespace tivra
