#pragma once
#include "data/db/server_dialect.h"

#include <QString>
#include <QVariant>

#include <vector>

struct st_mysql;

namespace tivra::db::server {

// A value the server refused for its column: too long, out of range, or a text outside the
// column's character set.
bool isFitError(int code);

// The server's refusal in the words the database file uses for the same value (field_fit.h):
// the table from the statement, the field and its width from the server's column, the value
// from the statement's parameter when the column takes one whole. `said` is the server's text.
QString fitRefusal(st_mysql *mysql, const ServerStatementText &text, const std::vector<QVariant> &params,
                   const QString &said);

} // namespace tivra::db::server
