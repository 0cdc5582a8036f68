/*
 * Collects the installation's stores for an error log: code, CNPJ and name, trimmed, in sr_recno
 * order. A closed connection or a failing query yields an empty context instead of an error.
 */
#include "shell/error_context.h"

#include "data/db/connection.h"
#include "data/db/statement.h"

namespace tivra {

ErrorContext installationErrorContext(db::Connection &db)
{
    ErrorContext context;
    if (!db.isOpen())
        return context;
    db::Statement rows(db, QStringLiteral("SELECT codigo, cnpj, razao FROM lojas ORDER BY sr_recno"));
    if (!rows.ok())
        return context;
    // Reading stops at the first step that is not a row.
    while (rows.step() == db::Statement::Step::Row)
        context.stores.append({rows.value(0).toString().trimmed(), rows.value(1).toString().trimmed(),
                               rows.value(2).toString().trimmed()});
    return context;
}

} // namespace tivra
