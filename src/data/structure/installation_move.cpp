/*
 * Moves an installation's tables between the SQLite file and a database server, or points this
 * station at an installation already on a server. Moving to the server first writes a pending-move
 * record to the settings and marks the server as receiving a copy. It then copies the tables,
 * marks the server finished and rewrites the server settings. A station cut off between those
 * steps meets the record or the mark at its next start. Moving back copies into a fresh file
 * beside the database and swaps it in only when the copy and its version record both succeed.
 */
#include "data/structure/installation_move.h"

#include "base/ini_file.h"
#include "base/services.h"
#include "base/version_resource.h"
#include "data/catalogue/local_catalogue.h"
#include "data/database_tables.h"
#include "data/db/database.h"
#include "data/sql/sql_tokens.h"
#include "data/structure/chk_stru.h"
#include "data/structure/installation_version.h"
#include "data/structure/pending_move.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QUuid>

namespace tivra {

namespace {

// Every failure built here tells the user nothing was changed, and ok stays false.
InstallationMove failed(const QString &why)
{
    InstallationMove m;
    m.message = why + QStringLiteral(" Nada foi alterado.");
    return m;
}

// Both directions copy with the same declarations of the local tables. On failure the copy's own
// error becomes the message; on success the message is left empty for the caller to fill.
InstallationMove copied(db::Connection &from, db::Connection &to, const CopyProgress &progress, bool resume = false)
{
    TChkStru declarations;
    declareLocalTables(declarations);
    InstallationMove m;
    m.copy = copyInstallation(from, to, declarations, progress, resume);
    if (!m.copy.ok)
        m.message = m.copy.error;
    return m;
}

// Lets a test observe or stop the move at a named point; it does nothing when no movePoint hook is
// set.
void moveStopPoint(const QString &where)
{
    if (services().tests.movePoint)
        services().tests.movePoint(where);
}

// The adjustment the file's installation has run: its own record, else the number its station
// kept in the settings before the record moved into the database; -1 when neither knows.
int sourceAdjustment(db::Connection &file, const IniFile &ini, QString &program)
{
    // program is filled from the record even when the record holds no adjustment.
    const InstallationVersion v = readInstallationVersion(file);
    program = v.program;
    if (v.recorded)
        return v.adjustment;
    // The text is trimmed, so " 12 " gives 12; empty or non-numeric text gives -1.
    const QString kept = ini.value(QStringLiteral("Ajuste"), QStringLiteral("Versao"), QString()).trimmed();
    bool ok = false;
    const int number = kept.toInt(&ok);
    return ok ? number : -1;
}

// Drops the installation's tables from the server. It stops at the first drop that fails, leaving
// the earlier ones dropped, and puts that error in error.
bool dropInstallationTables(db::Connection &there, bool withMark, QString &error)
{
    TChkStru declarations;
    declareLocalTables(declarations);
    for (const QString &name : installationTables(declarations)) {
        // versaobd holds the move mark, so without withMark the server still shows a move under
        // way.
        if (name == QLatin1String("versaobd") && !withMark)
            continue;
        if (!there.execScript(QStringLiteral("DROP TABLE IF EXISTS ") + sql::quoteName(name))) {
            error = there.lastError().message;
            return false;
        }
    }
    return true;
}

} // namespace

InstallationMove moveToServer(const QString &databaseFile, IniFile &ini, const db::ServerSettings &server,
                              const CopyProgress &progress, const InterruptedMoveAnswer &interrupted)
{
    if (!server.isSet())
        return failed(QStringLiteral("Informe o servidor e o banco de dados."));
    if (!QFileInfo(databaseFile).isFile())
        return failed(QStringLiteral("O banco de dados %1 não existe.").arg(QDir::toNativeSeparators(databaseFile)));
    // A move of this station's cut off after the server was marked complete ends here.
    if (const PendingMove pending = finishPendingMove(ini); pending.switched) {
        InstallationMove m;
        m.ok = true;
        m.message = pending.message.isEmpty()
                        ? QStringLiteral("O programa já usa o servidor %1.").arg(db::readServerSettings(ini).where())
                        : pending.message;
        return m;
    }
    db::Connection file, there;
    if (!file.open(databaseFile))
        return failed(QStringLiteral("Não foi possível abrir %1: %2")
                          .arg(QDir::toNativeSeparators(databaseFile), file.lastError().message));
    if (!there.open(server))
        return failed(there.lastError().message);

    // A move mark already on the server means an earlier move stopped midway. The caller's answer
    // decides: Leave stops, StartAgain drops the copied tables but keeps the mark, and Finish
    // resumes and keeps whole tables.
    const InstallationVersion seen = readInstallationVersion(there);
    bool resume = false;
    QString error;
    if (!seen.moveFrom.isEmpty()) {
        // Without an answer callback, the interrupted copy is left as it is.
        const InterruptedMove answer = interrupted ? interrupted(seen.moveFrom) : InterruptedMove::Leave;
        if (answer == InterruptedMove::Leave)
            return failed(QStringLiteral("O banco de dados %1 guarda uma cópia que foi interrompida (de %2).")
                              .arg(server.where(), seen.moveFrom));
        if (answer == InterruptedMove::StartAgain && !dropInstallationTables(there, false, error))
            return failed(QStringLiteral("Não foi possível apagar a cópia interrompida em %1: %2").arg(server.where(), error));
        // After StartAgain the copy runs as a fresh one, so a later failure drops what it made and
        // the mark.
        resume = answer == InterruptedMove::Finish;
    } else if (!databaseTableNames(there).isEmpty()) {
        return failed(QStringLiteral("O banco de dados %1 já tem tabelas: a cópia só é feita para um banco vazio. Para "
                                     "usar a instalação que já está nele, escolha \"Usar uma instalação já existente "
                                     "neste servidor\".")
                          .arg(server.where()));
    }
    const QString source = QStringLiteral("%1 em %2").arg(QDir::toNativeSeparators(databaseFile), QSysInfo::machineHostName());
    // The move's name: the station finishing it later tells this server from one another move filled.
    const QString moveId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Before the mark: a station left on its file by a move cut off is told so at its next start.
    if (!writePendingMove(ini, moveId, server, databaseFile, &error, true))
        return failed(QStringLiteral("Não foi possível gravar %1: %2")
                          .arg(QDir::toNativeSeparators(pendingMoveFile(ini)), error));
    // When the mark cannot be written, the pending record just written is removed, so no start
    // chases a move that never began.
    if (!markMoveInProgress(there, source, moveId, &error)) {
        removePendingMove(ini);
        return failed(error);
    }
    InstallationMove m = copied(file, there, progress, resume);
    if (!m.copy.ok) {
        if (!resume) { // the tables made are gone; the mark goes with them
            // When resuming, both the tables and the pending record stay, so another Finish can go
            // on from them.
            there.execScript(QStringLiteral("DROP TABLE IF EXISTS versaobd"));
            removePendingMove(ini);
        }
        return m;
    }
    QString program;
    // The adjustment and program go into the server's finished mark.
    const int adjustment = sourceAdjustment(file, ini, program);
    // An unknown recorded program, or one older than the running one, is replaced by the running
    // program's version.
    if (program.isEmpty() || compareProgramVersions(programVersion(), program) > 0)
        program = programVersion();
    // Before the mark: once the server is complete, the settings must follow even if the program
    // stops before it writes them; the next start finds this and writes them.
    if (!writePendingMove(ini, moveId, server, databaseFile, &error)) {
        // The server still carries the in-progress mark here, so the next move sees an interrupted
        // copy it can finish.
        m.message = QStringLiteral("As tabelas foram copiadas para %1, mas não foi possível gravar %2: %3. A cópia "
                                   "fica incompleta; faça a mudança de novo para concluí-la.")
                        .arg(server.where(), QDir::toNativeSeparators(pendingMoveFile(ini)), error);
        return m;
    }
    // Only after the server is marked finished are the settings switched to it.
    if (!markMoveFinished(there, adjustment, program, &error)) {
        // The file stays: a mark the server made before the link was lost is found by the next start.
        m.message = error;
        return m;
    }
    // A test point after the server is complete but before the settings change.
    moveStopPoint(QStringLiteral("concluida"));
    // Kept so that a failed save can restore the in-memory settings to the file.
    const db::ServerSettings before = db::readServerSettings(ini);
    db::writeServerSettings(ini, server);
    if (!ini.save()) {
        // The tables are on the server but nothing points at them yet: the next start writes the
        // settings from the file kept beside them.
        db::writeServerSettings(ini, before);
        // The copy itself succeeded, but ok is false because this run still uses the file.
        m.ok = false;
        m.message = QStringLiteral("As tabelas foram copiadas para %1, mas não foi possível gravar %2; o programa "
                                   "continua usando o arquivo %3 até a próxima abertura, que tenta gravá-lo de novo.")
                        .arg(server.where(), QDir::toNativeSeparators(ini.path()),
                             QDir::toNativeSeparators(databaseFile));
        return m;
    }
    // With the settings saved, the next start no longer needs the pending record.
    removePendingMove(ini);
    m.ok = true;
    m.message = QStringLiteral("%1 tabela(s) e %2 registro(s) copiados para o servidor %3. O programa passa a usar o "
                               "servidor.")
                    .arg(m.copy.tables.size())
                    .arg(m.copy.rows)
                    .arg(server.where());
    return m;
}

// Points this station at an installation already on the server without copying anything. It
// refuses a server still receiving a move, one lacking lojas or central, and one already used by a
// newer program than programVersion.
InstallationMove joinServerInstallation(IniFile &ini, const db::ServerSettings &server, const QString &programVersion)
{
    if (!server.isSet())
        return failed(QStringLiteral("Informe o servidor e o banco de dados."));
    db::Connection there;
    if (!there.open(server))
        return failed(there.lastError().message);
    const InstallationVersion seen = readInstallationVersion(there);
    if (!seen.moveFrom.isEmpty())
        return failed(QStringLiteral("O banco de dados %1 está recebendo uma cópia que não foi concluída (de %2): "
                                     "conclua a mudança na estação de origem antes.")
                          .arg(server.where(), seen.moveFrom));
    // lojas and central together are taken as the sign of an installation.
    if (!there.hasTable(QStringLiteral("lojas")) || !there.hasTable(QStringLiteral("central")))
        return failed(QStringLiteral("O banco de dados %1 não tem uma instalação do TIVRA. Para levar esta instalação "
                                     "para lá, use o botão Migrar da janela \"Banco de Dados no Servidor\" (Utilitários "
                                     "/ \"Mover o banco de dados para um servidor\").")
                          .arg(server.where()));
    // When no program is recorded, the version test is skipped.
    if (!seen.program.isEmpty() && compareProgramVersions(programVersion, seen.program) < 0)
        return failed(QStringLiteral("Este TIVRA é a versão %1, mais antiga que a versão %2 que já usa o banco de dados "
                                     "%3. Instale nesta estação a versão %2 ou mais nova.")
                          .arg(programVersion, seen.program, server.where()));
    db::Statement stores(there, QStringLiteral("SELECT COUNT(*) FROM lojas"));
    if (!stores.ok() || stores.step() != db::Statement::Step::Row)
        return failed(QStringLiteral("Não foi possível ler a instalação de %1: %2").arg(server.where(), there.lastError().message));
    // The count of lojas is used only in the message.
    const qint64 storeCount = stores.value(0).toLongLong();
    db::writeServerSettings(ini, server);
    if (!ini.save())
        return failed(QStringLiteral("Não foi possível gravar %1.").arg(QDir::toNativeSeparators(ini.path())));
    InstallationMove m;
    m.ok = true;
    m.message = QStringLiteral("Esta estação passa a usar a instalação do servidor %1 (%2 associado(s)). O banco de "
                               "dados próprio desta pasta, se houver, deixa de ser usado e não foi alterado.")
                    .arg(server.where())
                    .arg(storeCount);
    return m;
}

// Copies the server's installation into a file named databaseFile plus .novo, then swaps it in,
// keeping the old file as .anterior; the settings then stop naming the server.
InstallationMove moveToFile(IniFile &ini, const QString &databaseFile, const CopyProgress &progress)
{
    const db::ServerSettings server = db::readServerSettings(ini);
    if (!server.isSet())
        return failed(QStringLiteral("As configurações não indicam um servidor de banco de dados."));
    const QString fresh = databaseFile + QStringLiteral(".novo");
    const QString aside = databaseFile + QStringLiteral(".anterior");
    // A .novo left by an earlier attempt is removed, because the copy requires a target without
    // the tables.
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
        // The file carries the installation's version with it: without it, its first start would
        // take the installation for one whose data adjustments never ran.
        QString error;
        const InstallationVersion v = readInstallationVersion(there);
        // Runs only when the server has a recorded version; otherwise the file gets no record.
        if (m.copy.ok && v.recorded
            && (!ensureInstallationVersion(file, &error) || !markMoveFinished(file, v.adjustment, v.program, &error))) {
            m.copy.ok = false;
            m.message = error;
        }
    }
    if (!m.copy.ok) {
        QFile::remove(fresh);
        return m;
    }
    // Any earlier .anterior is discarded to make room for this one.
    QFile::remove(aside);
    // The old file is moved aside first, then the new file takes its name. If moving the old file
    // fails, the second rename is not attempted.
    if ((QFileInfo::exists(databaseFile) && !QFile::rename(databaseFile, aside)) || !QFile::rename(fresh, databaseFile)) {
        // The old file is put back only when the database name was left empty, meaning the second
        // rename failed after the first succeeded.
        if (!QFileInfo::exists(databaseFile))
            QFile::rename(aside, databaseFile);
        QFile::remove(fresh);
        return failed(QStringLiteral("Não foi possível pôr a cópia no lugar de %1.").arg(QDir::toNativeSeparators(databaseFile)));
    }
    // Default ServerSettings replace the server entry.
    db::writeServerSettings(ini, db::ServerSettings());
    if (!ini.save()) {
        // The file is already replaced while the settings still name the server; ok stays false.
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
