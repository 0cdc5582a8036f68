/*
 * Implements the two wipes on a connection to a file or a server. Both first make a backup copy
 * and stop if it fails. On a file database the tables are dropped inside one immediate
 * transaction, and for the declared wipe made again with their indexes. On a server the declared
 * wipe deletes rows inside the transaction, while the complete wipe drops every table in one
 * statement outside it. The settings are changed and saved only after the tables are done.
 */
#include "data/wipes.h"

#include "base/ini_file.h"
#include "data/database_tables.h"
#include "data/db/database.h"
#include "data/db/server_settings.h"
#include "data/sql/sql_tokens.h"
#include "data/structure/chk_stru.h"
#include "data/structure/database_backup.h"
#include "data/structure/stored_structure.h"
#include "data/structure/table_ddl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tivra {

namespace {

// The value both Atualiza settings are set back to by wipeDatabase.
const QString kUnset = QStringLiteral("00000000");

bool fail(db::Connection &db, QString *error, const QString &what)
{
    // The caller's message comes first, then the connection's last error on a new line; it always
    // answers false so callers can return it.
    if (error)
        *error = what + QStringLiteral("\r\n") + db.lastError().message;
    return false;
}

bool remakeTable(db::Connection &db, const TWStruct &table)
{
    const QString name = table.tableName();
    // Stops at the first failing step: drop if present, create from the declaration, then each
    // declared index.
    if (!db.execScript(QStringLiteral("DROP TABLE IF EXISTS %1").arg(sql::quoteName(name)))
        || !db.execScript(ddl::createTableSql(table, name)))
        return false;
    for (const ddl::IndexDefinition &def : ddl::indexDefinitions(table)) {
        if (!db.execScript(def.sql))
            return false;
    }
    return true;
}

// A server's table is emptied in place: its DDL would end the transaction that keeps the wipe whole.
bool emptyTable(db::Connection &db, const TWStruct &table)
{
    if (!db.isServer())
        return remakeTable(db, table);
    // A declared table the server doesn't have yet counts as emptied.
    return !db.hasTable(table.tableName())
           || db.execScript(QStringLiteral("DELETE FROM %1").arg(sql::quoteName(table.tableName())));
}

// The file is copied beside itself; a server's tables into a file in the settings' folder.
bool copyFirst(db::Connection &db, const IniFile &ini, QString *error, QString *copyPath = nullptr)
{
    return db.isServer() ? backup::makeServerCopy(db, QFileInfo(ini.path()).absolutePath(), copyPath, error)
                         : backup::makeCopy(db, copyPath, error);
}

// A server drops tables outside any transaction, so the drop is one statement after the copy, and
// a failure says where the copy is. The settings keep the server: the check that follows makes
// its tables again there, for every workstation sharing it.
bool dropServerTables(db::Connection &db, IniFile &ini, const QString &copyPath, QString *error)
{
    QStringList tables;
    for (const QString &table : databaseTableNames(db))
        tables << sql::quoteName(table);
    // With no tables nothing is executed; otherwise a single DROP lists every quoted name,
    // separated by commas.
    if (!tables.isEmpty() && !db.execScript(QStringLiteral("DROP TABLE IF EXISTS ") + tables.join(QLatin1String(", "))))
        return fail(db, error, QStringLiteral("Não foi possível apagar as tabelas do servidor. A cópia de segurança "
                                              "está em %1.")
                                   .arg(QDir::toNativeSeparators(copyPath)));
    // Every section but the server one, matched without case, is removed, then the file is saved.
    for (const QString &section : ini.sections()) {
        if (section.compare(db::kServerSection, Qt::CaseInsensitive) != 0)
            ini.removeSection(section);
    }
    if (!ini.save()) {
        if (error)
            *error = ini.errorString();
        return false;
    }
    return true;
}

} // namespace

bool wipeDatabase(db::Connection &db, const TChkStru &declarations, IniFile &ini, QString *error)
{
    if (!copyFirst(db, ini, error))
        return false;
    {
        // Immediate mode asks for the write lock at the start, so a database in use fails here
        // before any change; each early return below leaves without commit.
        db::Transaction tx(db, db::TxMode::Immediate);
        if (!tx.ok())
            return fail(db, error, QStringLiteral("O banco de dados está em uso; nada foi apagado."));
        if (db.hasTable(QStringLiteral("lojas"))
            && !db.execScript(QStringLiteral("UPDATE lojas SET EXHORA = '', EXDATA = NULL")))
            return fail(db, error, QStringLiteral("Não foi possível limpar as datas dos extratos; nada foi apagado."));
        for (const auto &table : declarations.aControls()) {
            // Tables marked NaoApaga keep their rows.
            if (!table->NaoApaga && !emptyTable(db, *table))
                return fail(db, error, QStringLiteral("Não foi possível apagar %1; nada foi apagado.").arg(table->cNameDBF));
        }
        if (!tx.commit())
            return fail(db, error, QStringLiteral("O banco de dados está em uso; nada foi apagado."));
    }
    // Reached only after commit: if saving fails, the tables are already emptied but false is
    // answered with the settings' error.
    ini.setValue(QStringLiteral("Atualiza"), QStringLiteral("LISTA"), kUnset);
    ini.setValue(QStringLiteral("Atualiza"), QStringLiteral("Pauta"), kUnset);
    if (!ini.save()) {
        if (error)
            *error = ini.errorString();
        return false;
    }
    return true;
}

bool wipeAllTables(db::Connection &db, IniFile &ini, QString *error)
{
    QString copyPath;
    if (!copyFirst(db, ini, error, &copyPath))
        return false;
    if (db.isServer())
        return dropServerTables(db, ini, copyPath, error);
    {
        // Names are read before the transaction begins; each is dropped with a plain DROP TABLE,
        // since it comes from the database itself.
        const QStringList tables = databaseTableNames(db);
        db::Transaction tx(db, db::TxMode::Immediate);
        if (!tx.ok())
            return fail(db, error, QStringLiteral("O banco de dados está em uso; nada foi apagado."));
        for (const QString &table : tables) {
            if (!db.execScript(QStringLiteral("DROP TABLE %1").arg(sql::quoteName(table))))
                return fail(db, error, QStringLiteral("Não foi possível apagar %1; nada foi apagado.").arg(table));
        }
        if (!tx.commit())
            return fail(db, error, QStringLiteral("O banco de dados está em uso; nada foi apagado."));
    }
    // Sections are cleared in memory and the file is then removed; an absent file counts as
    // removed.
    for (const QString &section : ini.sections())
        ini.removeSection(section);
    if (QFile::exists(ini.path()) && !QFile::remove(ini.path())) {
        if (error)
            *error = QStringLiteral("Não foi possível apagar o arquivo %1").arg(ini.path());
        return false;
    }
    return true;
}

} // namespace tivra
