#include "data/structure/installation_move.h"

#include "base/ini_file.h"
#include "data/catalogue/local_catalogue.h"
#include "data/db/connection.h"
#include "data/structure/chk_stru.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tivra {

namespace {

InstallationMove failed(const QString &why)
{
    InstallationMove m;
    m.message = why + QStringLiteral(" Nada foi alterado.");
    return m;
}

InstallationMove copied(db::Connection &from, db::Connection &to, const CopyProgress &progress)
{
    TChkStru declarations;
    declareLocalTables(declarations);
    InstallationMove m;
    m.copy = copyInstallation(from, to, declarations, progress);
    if (!m.copy.ok)
        m.message = m.copy.error;
    return m;
}

} // namespace

InstallationMove moveToServer(const QString &databaseFile, IniFile &ini, const db::ServerSettings &server,
                              const CopyProgress &progress)
{
    if (!server.isSet())
        return failed(QStringLiteral("Informe o servidor e o banco de dados."));
    if (!QFileInfo(databaseFile).isFile())
        return failed(QStringLiteral("O banco de dados %1 não existe.").arg(QDir::toNativeSeparators(databaseFile)));
    db::Connection file, there;
    if (!file.open(databaseFile))
        return failed(QStringLiteral("Não foi possível abrir %1: %2")
                          .arg(QDir::toNativeSeparators(databaseFile), file.lastError().message));
    if (!there.open(server))
        return failed(there.lastError().message);
    InstallationMove m = copied(file, there, progress);
    if (!m.copy.ok)
        return m;
    db::writeServerSettings(ini, server);
    if (!ini.save()) {
        // The tables are on the server but nothing points at them: the file stays in use.
        m.ok = false;
        m.message = QStringLiteral("As tabelas foram copiadas para %1, mas não foi possível gravar %2; o programa "
                                   "continua usando o arquivo %3.")
                        .arg(server.where(), QDir::toNativeSeparators(ini.path()),
                             QDir::toNativeSeparators(databaseFile));
        return m;
    }
    m.ok = true;
    m.message = QStringLiteral("%1 tabela(s) e %2 registro(s) copiados para o servidor %3. O programa passa a usar o "
                               "servidor.")
                    .arg(m.copy.tables.size())
                    .arg(m.copy.rows)
                    .arg(server.where());
    return m;
}

InstallationMove moveToFile(IniFile &ini, const QString &databaseFile, const CopyProgress &progress)
{
    const db::ServerSettings server = db::readServerSettings(ini);
    if (!server.isSet())
        return failed(QStringLiteral("As configurações não indicam um servidor de banco de dados."));
    const QString fresh = databaseFile + QStringLiteral(".novo");
    const QString aside = databaseFile + QStringLiteral(".anterior");
    QFile::remove(fresh);
    InstallationMove m;
    {
        db::Connection there, file;
        if (!there.open(server))
            return failed(there.lastError().message);
        if (!file.open(fresh))
            return failed(QStringLiteral("Não foi possível criar %1: %2")
                              .arg(QDir::toNativeSeparators(fresh), file.lastError().message));
        m = copied(there, file, progress);
    }
    if (!m.copy.ok) {
        QFile::remove(fresh);
        return m;
    }
    QFile::remove(aside);
    if ((QFileInfo::exists(databaseFile) && !QFile::rename(databaseFile, aside)) || !QFile::rename(fresh, databaseFile)) {
        if (!QFileInfo::exists(databaseFile))
            QFile::rename(aside, databaseFile);
        QFile::remove(fresh);
        return failed(QStringLiteral("Não foi possível pôr a cópia no lugar de %1.").arg(QDir::toNativeSeparators(databaseFile)));
    }
    db::writeServerSettings(ini, db::ServerSettings());
    if (!ini.save()) {
        m.message = QStringLiteral("As tabelas foram copiadas para %1, mas não foi possível gravar %2; o programa "
                                   "continua usando o servidor %3.")
                        .arg(QDir::toNativeSeparators(databaseFile), QDir::toNativeSeparators(ini.path()), server.where());
        return m;
    }
    m.ok = true;
    m.message = QStringLiteral("%1 tabela(s) e %2 registro(s) copiados do servidor %3 para %4.")
                    .arg(m.copy.tables.size())
                    .arg(m.copy.rows)
                    .arg(server.where(), QDir::toNativeSeparators(databaseFile));
    return m;
}

} // namespace tivra
