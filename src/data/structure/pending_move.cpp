#include "data/structure/pending_move.h"

#include "base/ini_file.h"
#include "base/win_path.h"
#include "data/db/database.h"
#include "data/structure/installation_version.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace tivra {

namespace {

const QString kSection = QStringLiteral("Mudanca");
const QString kCopying = QStringLiteral("copia");

QString fileState(const QString &databaseFile)
{
    const QFileInfo info(databaseFile);
    if (!info.exists())
        return QStringLiteral("-");
    return QStringLiteral("%1 %2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
}

// Only a plain file of the user running the program is followed: one planted by another user
// could point the station at a server of theirs.
bool ownFile(const QFileInfo &info)
{
    return !info.isSymLink() && info.isFile() && info.ownerId() == ::getuid() && info.size() <= 64 * 1024;
}

} // namespace

QString pendingMoveFile(const IniFile &ini)
{
    return resolvePath(QFileInfo(ini.path()).absolutePath(), QStringLiteral("mudanca.ini"));
}

bool writePendingMove(const IniFile &ini, const QString &moveId, const db::ServerSettings &server,
                      const QString &databaseFile, QString *error, bool copying)
{
    const QString path = pendingMoveFile(ini);
    QFile::remove(path);
    IniFile marker(path);
    marker.setValue(kSection, QStringLiteral("Id"), moveId);
    if (copying)
        marker.setValue(kSection, QStringLiteral("Etapa"), kCopying);
    marker.setValue(kSection, QStringLiteral("Arquivo"), QFileInfo(databaseFile).absoluteFilePath());
    marker.setValue(kSection, QStringLiteral("Estado"), fileState(databaseFile));
    db::writeServerSettings(marker, server);
    if (marker.save())
        return true;
    if (error)
        *error = marker.errorString();
    return false;
}

void removePendingMove(const IniFile &ini)
{
    QFile::remove(pendingMoveFile(ini));
}

PendingMove finishPendingMove(IniFile &ini)
{
    PendingMove out;
    const QFileInfo info(pendingMoveFile(ini));
    if (!ownFile(info))
        return out;
    const IniFile marker(info.absoluteFilePath());
    const QString id = marker.value(kSection, QStringLiteral("Id"), QString()).trimmed();
    const QString databaseFile = marker.value(kSection, QStringLiteral("Arquivo"), QString()).trimmed();
    const db::ServerSettings server = db::readServerSettings(marker);
    if (id.isEmpty() || !server.isSet()) {
        removePendingMove(ini);
        return out;
    }
    out.found = true;
    db::Connection there;
    if (marker.value(kSection, QStringLiteral("Etapa"), QString()).trimmed() == kCopying) {
        // Cut off before its last table: this station stays on its file until the move is run
        // again, and is told so at every start. A server that holds no move under way any more
        // (emptied, or filled by another move since) leaves nothing to finish.
        if (there.open(server) && readInstallationVersion(there).moveFrom.isEmpty()
            && there.lastError().code == 0) {
            removePendingMove(ini);
            out.found = false;
            return out;
        }
        out.message = QStringLiteral("A mudança do banco de dados desta estação para o servidor %1 foi interrompida "
                                     "antes de copiar todas as tabelas. O programa continua usando o arquivo %2; o que "
                                     "for gravado nele até lá é levado quando a mudança for concluída. Para concluí-la, "
                                     "abra Utilitários / \"Mover o banco de dados para um servidor\" (janela \"Banco "
                                     "de Dados no Servidor\"), escolha Migrar e responda Sim.")
                          .arg(server.where(), QDir::toNativeSeparators(databaseFile));
        return out;
    }
    if (!there.open(server)) {
        out.message = QStringLiteral("A mudança do banco de dados para o servidor %1 pode ter sido concluída, mas ele "
                                     "não respondeu: %2\r\nO programa continua usando o arquivo %3; a mudança é "
                                     "verificada de novo na próxima abertura.")
                          .arg(server.where(), there.lastError().message, QDir::toNativeSeparators(databaseFile));
        return out;
    }
    // Still being filled (the move was cut off before its end: the move itself resumes it), or
    // completed by another move: nothing of this station's to finish.
    if (finishedMoveId(there) != id) {
        removePendingMove(ini);
        return out;
    }
    there.close();
    if (fileState(databaseFile) != marker.value(kSection, QStringLiteral("Estado"), QString()).trimmed()) {
        removePendingMove(ini);
        out.message = QStringLiteral("A mudança do banco de dados para o servidor %1 foi concluída, mas o arquivo %2 foi "
                                     "alterado depois dela, e essas alterações não estão no servidor. O programa "
                                     "continua usando o arquivo; para usar o servidor, escolha \"Usar uma instalação "
                                     "já existente neste servidor\".")
                          .arg(server.where(), QDir::toNativeSeparators(databaseFile));
        return out;
    }
    const db::ServerSettings now = db::readServerSettings(ini);
    if (now.where() == server.where() && now.user == server.user && now.password == server.password) {
        // Cut off after the settings were saved: nothing left but this file.
        removePendingMove(ini);
        out.switched = true;
        return out;
    }
    db::writeServerSettings(ini, server);
    if (!ini.save()) {
        db::writeServerSettings(ini, now); // the copy in memory as the file on disk still is
        out.message = QStringLiteral("A mudança do banco de dados para o servidor %1 foi concluída, mas não foi possível "
                                     "gravar %2: %3\r\nO programa continua usando o arquivo %4; a gravação é tentada de "
                                     "novo na próxima abertura.")
                          .arg(server.where(), QDir::toNativeSeparators(ini.path()), ini.errorString(),
                               QDir::toNativeSeparators(databaseFile));
        return out;
    }
    removePendingMove(ini);
    out.switched = true;
    out.message = QStringLiteral("A mudança do banco de dados para o servidor %1 foi concluída, mas o programa foi "
                                 "fechado antes de gravar as configurações. Elas foram gravadas agora: o programa passa "
                                 "a usar o servidor (o arquivo %2 não foi alterado).")
                      .arg(server.where(), QDir::toNativeSeparators(databaseFile));
    return out;
}

} // namespace tivra
