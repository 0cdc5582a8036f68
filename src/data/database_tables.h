#pragma once
#include <QString>
#include <QStringList>

// What the administration console asks the database itself: its tables, and whether a typed
// statement answers rows. Each backend of the data layer (the SQLite file, a MariaDB server)
// answers these from its own catalogue. GUI thread only, like the connection.
namespace tivra {

namespace db {
class Connection;
}

// The tables the database's catalogue lists (its own bookkeeping tables left out), sorted by
// name without case. Empty when no database is open.
QStringList databaseTableNames(db::Connection &connection);

// A statement's shape, found by preparing it (after the dialect rewriter) without running it:
// Rows when it answers columns and writes nothing, whatever its first word (SELECT, PRAGMA,
// WITH ..., a comment first); Command otherwise (a write with RETURNING included), also for
// several statements in one text; Invalid when it does not prepare, with the database's message
// in `error`.
enum class StatementShape { Rows, Command, Invalid };
StatementShape statementShape(db::Connection &connection, const QString &sql, QString *error = nullptr);

} // namespace tivra
