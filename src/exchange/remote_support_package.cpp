/*
 * Installs the remote-support tool from a zip left in the program folder. DETECTAVNC checks that a
 * package waits and that the marker folder is absent, then calls DESCOMPACTAVNC. That function
 * empties the target folder and unpacks flat into it. Once the viewer executable exists, it
 * deletes the package and creates the marker.
 */
#include "exchange/remote_support_package.h"

#include "base/application.h"
#include "base/dialogs.h"
#include "base/win_path.h"
#include "platform/unzip_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tivra {

namespace {

QString programFile(const QString &name) { return resolvePath(Application().cDirectory, name); }

} // namespace

QString WINVIEWER() { return programFile(QStringLiteral("UltraVnc\\winVNC.exe")); }

void DETECTAVNC(bool show)
{
    const QString package = programFile(QStringLiteral("ultravnc2016.zip"));
    // Nothing is done without a package, or once the marker folder exists.
    if (!QFileInfo::exists(package) || QFileInfo::exists(programFile(QStringLiteral("VNC2016"))))
        return;
    DESCOMPACTAVNC(package);
    if (QFileInfo::exists(WINVIEWER()) && show)
        MsgAlert(QStringLiteral("Novo componente de suporte instalado com êxito"), NOMEUSU());
}

void DESCOMPACTAVNC(const QString &package)
{
    const QString target = programFile(QStringLiteral("UltraVnc"));
    QDir().mkpath(target);
    if (!QFileInfo(target).isDir()) {
        MsgAlert(QStringLiteral("Erro: Pasta ultraVNC não localizada"));
        return;
    }
    TEUnZipFile unzip;
    unzip.cFileName = package;
    if (unzip.FilesInfo().isEmpty()) {
        MsgAlert(QStringLiteral("ATENÇÃO: Não foi encontrado nenhum arquivo no pacote do VNC"));
        return;
    }
    // Old files are removed only after the archive is known to list entries, so an empty package
    // leaves the previous install alone.
    for (const QFileInfo &file : QDir(target).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(file.absoluteFilePath());
    unzip.cDirectory = target;
    unzip.lIncludePath = false;
    if (!unzip.Run()) {
        MsgAlert(QStringLiteral("Não foi possível descompactar VNC"));
        return;
    }
    if (!QFileInfo::exists(WINVIEWER())) {
        MsgAlert(QStringLiteral("Não foi possível descompactar pacote ultraVnc2016.zip"));
        return;
    }
    // The package is deleted and the marker made only on success; every earlier return leaves the
    // package in place.
    QFile::remove(package);
    QDir(Application().cDirectory).mkdir(QStringLiteral("VNC2016"));
}

} // namespace tivra
