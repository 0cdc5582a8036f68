#include "data/database_tables.h"

#include "data/data_source.h"
#include "data/db/connection.h"
#include "data/db/statement.h"

#include <algorithm>

namespace tivra {

QStringList databaseTableNames(db::Connection &connection)
{
    QStringList names;
    if (!connection.isOpen())
        return names;
    const QString catalogue =
        connection.isServer()
            ? QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = DATABASE()"
                             " AND table_type = 'BASE TABLE'")
            : QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table'"
                             " AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    db::Statement st(connection, catalogue);
    while (st.ok() && st.step() == db::Statement::Step::Row)
        names << st.value(0).toString();
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

StatementShape statementShape(db::Connection &connection, const QString &sql, QString *error)
{
    db::Statement st(connection, nativeSql(sql));
    // A write that answers rows (RETURNING) runs once as a command: a record set would run it
    // again each time it re-reads.
    if (st.ok())
        return st.columnCount() > 0 && st.readOnly() ? StatementShape::Rows : StatementShape::Command;
    // The data source runs a text of several statements as one script.
    if (connection.isOpen() && connection.lastError().message.startsWith(QLatin1StringView("Mais de um comando")))
        return StatementShape::Command;
    if (error)
        *error = connection.isOpen() ? connection.lastError().message
                                     : QStringLiteral("Banco de dados não está aberto");
    return StatementShape::Invalid;
}

} // namespace tivra
