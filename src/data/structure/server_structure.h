#pragma once
#include <QString>
#include <QStringList>

namespace tivra::db {
class Connection;
}

namespace tivra {

class TWStruct;

// The declarations laid out on a MariaDB server: every table gets sr_recno (BIGINT, primary key,
// auto-increment) and sr_deleted (the soft-delete mark, blank when the row is live) besides its
// fields; a key that is not one column gets an indexed generated column named after its
// expression, so a changed key is a new column. Tables are InnoDB, Windows-1252 (latin1) with
// binary ordering, as the SQLite file orders them, and carry their titles as comments.
namespace server_ddl {

QString createTableSql(const TWStruct &table, QString *error = nullptr);

// The clauses of the one ALTER TABLE that brings the server's table to its declaration: an
// empty list when they agree. `fieldsChanged` tells whether a stored field is added or changed
// (not only indexes). A stored field the declaration lacks is left alone.
QStringList alterClauses(db::Connection &db, const TWStruct &table, bool *fieldsChanged, QString *error);

} // namespace server_ddl
} // namespace tivra
