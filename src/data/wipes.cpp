#include "data/wipes.h"

#include "base/ini_file.h"
#include "data/db/database.h"
#include "data/sql/sql_tokens.h"
#include "data/structure/chk_stru.h"
#include "data/structure/database_backup.h"
#include "data/structure/stored_structure.h"
#include "data/structure/table_ddl.h"

#include <QFile>

namespace tivra {

namespace {

const QString kUnset = QStringLiteral("00000000");

bool fail(db::Connection &db, QString *error, const QString &what)
{
    if (error)
        *error = what + QStringLiteral("\r\n") + db.lastError().message;
    return false;
}

bool remakeTable(db::Connection &db, const TWStruct &table)
{
    const QString name = table.tableName();
    if (!db.execScript(QStringLiteral("DROP TABLE IF EXISTS %1").arg(sql::quoteName(name)))
        || !db.execScript(ddl::createTableSql(table, name)))
        return false;
    for (const ddl::IndexDefinition &def : ddl::indexDefinitions(table)) {
        if (!db.execScript(def.sql))
            return false;
    }
    return true;
}

} // namespace

bool wipeDatabase(db::Connection &db, const TChkStru &declarations, IniFile &ini, QString *error)
{
    if (!backup::makeCopy(db, nullptr, error))
        return false;
    {
        db::Transaction tx(db, db::TxMode::Immediate);
        if (!tx.ok())
            return fail(db, error, QStringLiteral("O banco de dados está em uso; nada foi apagado."));
        if (stored::tableExists(db, QStringLiteral("lojas"))
            && !db.execScript(QStringLiteral("UPDATE lojas SET EXHORA = '', EXDATA = NULL")))
            return fail(db, error, QStringLiteral("Não foi possível limpar as datas dos extratos; nada foi apagado."));
        for (const auto &table : declarations.aControls()) {
            if (!table->NaoApaga && !remakeTable(db, *table))
                return fail(db, error, QStringLiteral("Não foi possível apagar %1; nada foi apagado.").arg(table->cNameDBF));
        }
        if (!tx.commit())
            return fail(db, error, QStringLiteral("O banco de dados está em uso; nada foi apagado."));
    }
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
    if (!backup::makeCopy(db, nullptr, error))
        return false;
    {
        QStringList tables;
        {
            db::Statement list(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                  "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
            while (list.step() == db::Statement::Step::Row)
                tables << list.value(0).toString();
        }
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
