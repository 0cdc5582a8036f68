/*
 * Handles a package received by e-mail in two steps. CarregaSXM copies the package into the import
 * folder, unpacks it there without paths, and appends the names it wrote to main.aFiles.
 * AcionaImportacaodoEmail then sorts those names into the product list, the agenda and the notice,
 * and runs the download window with option 5 on the two lists. The steps must run in this order,
 * because aFiles is the only state they share.
 */
#include "exchange/mailed_package.h"

#include "base/application.h"
#include "base/dialogs.h"
#include "base/main_form.h"
#include "base/pastas.h"
#include "exchange/download_window.h"
#include "platform/unzip_file.h"
#include "platform/zip_entry_name.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tivra {

bool CarregaSXM(MainForm &main, const QString &file)
{
    const QString folder = PASTAIMPORTACAO();
    QDir().mkpath(folder);
    const QString target = QDir(folder).filePath(QFileInfo(file).fileName());
    // When the package is already in the import folder, it is not copied onto itself, and a
    // refused package is not deleted either.
    const bool copied = QFileInfo(target).absoluteFilePath() != QFileInfo(file).absoluteFilePath();
    if (copied) {
        QFile::remove(target);
        QFile::copy(file, target);
    }
    if (!QFileInfo::exists(target)) {
        MsgAlert(QStringLiteral("Não foi possível copiar o arquivo"), QStringLiteral("TIVRA"));
        return false;
    }
    TEUnZipFile unzip;
    unzip.cFileName = target;
    unzip.cDirectory = folder;
    unzip.lIncludePath = false;
    QStringList written;
    if (unzip.Run()) {
        // Folder entries, empty names, repeated names and names whose file is missing after the
        // unpack are all left out of the list.
        for (const ZipEntryInfo &entry : unzip.FilesInfo()) {
            const QString name = zipname::bareName(entry.name);
            if (!zipname::isFolderEntry(entry.name) && !name.isEmpty() && !written.contains(name)
                && QFileInfo::exists(QDir(folder).filePath(name)))
                written.append(name);
        }
    } else if (unzip.lRefused) {
        // A package that unpacks far beyond its size is hostile: it goes, and nothing of it stays.
        if (copied)
            QFile::remove(target);
        MsgAlert(unzip.cLastError, QStringLiteral("TIVRA"));
        return true;
    } else {
        // Other unpack failures are only logged; written stays empty, so the alert below still
        // tells the user.
        qWarning().noquote() << "pacote recebido por e-mail:" << target << unzip.cLastError;
    }
    main.aFiles.append(written);
    if (written.isEmpty())
        MsgAlert(QStringLiteral("Os arquivos não foram extraídos corretamente"));
    return true;
}

void AcionaImportacaodoEmail(MainForm &main)
{
    const QString folder = PASTAIMPORTACAO();
    QString products;
    QString agenda;
    for (const QString &name : main.aFiles) {
        const QString upper = name.toUpper();
        const QString extension = QFileInfo(upper).suffix();
        if (extension == u"LST") {
            (upper.startsWith(u'L') ? products : agenda) = name;
        } else if (extension == u"RTF") {
            // The notice is moved from the import folder into the program folder, replacing any
            // file of the same name there.
            const QString notice = QDir(Application().cDirectory).filePath(name);
            QFile::remove(notice);
            QFile::rename(QDir(folder).filePath(name), notice);
        }
    }
    if (products.isEmpty()) {
        MsgAlert(QStringLiteral("O arquivo de produtos não foi descompactado corretamente"));
        return;
    }
    if (agenda.isEmpty()) {
        MsgAlert(QStringLiteral("O arquivo da PAUTA não foi descompactado corretamente"));
        return;
    }
    // The window's result is not used here.
    runDownloadWindow(main, 5, {products}, agenda);
}

} // namespace tivra
