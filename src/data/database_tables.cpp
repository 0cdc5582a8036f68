#include "data/database_tables.h"

#include "data/data_source.h"
#include "data/db/statement.h"

namespace tivra {

QStringList databaseTableNames(TBQSADSDataSource &ds)
{
    QStringList names;
    if (!ds.lConnected())
        return names;
    db::Statement st(ds.connection(),
                     QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table'"
                                    " AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name COLLATE NOCASE"));
    while (st.ok() && st.step() == db::Statement::Step::Row)
        names << st.value(0).toString();
    return names;
}

StatementShape statementShape(TBQSADSDataSource &ds, const QString &sql, QString *error)
{
    db::Connection &c = ds.connection();
    db::Statement st(c, nativeSql(sql));
    // A write that answers rows (RETURNING) runs once as a command: a record set would run it
    // again each time it re-reads.
    if (st.ok())
        return st.columnCount() > 0 && st.readOnly() ? StatementShape::Rows : StatementShape::Command;
    // The data source runs a text of several statements as one script.
    if (c.isOpen() && c.lastError().message.startsWith(QLatin1StringView("Mais de um comando")))
        return StatementShape::Command;
    if (error)
        *error = c.isOpen() ? c.lastError().message : QStringLiteral("Banco de dados não está aberto");
    return StatementShape::Invalid;
}

} // namespace tivra
