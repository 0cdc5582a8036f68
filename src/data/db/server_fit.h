#pragma once
#include "data/db/field_fit.h"
#include "data/db/server_dialect.h"

#include <QHash>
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

// One value an INSERT ... (columns) VALUES (...) or an UPDATE ... SET gives a column whole: a
// parameter (its "?" counted from the start, 0-based, in `mark`) or a literal.
struct WrittenValue
{
    QString column; // lower case
    int mark = -1;  // -1: the literal
    QVariant literal;
};
// The table such a statement writes and the values it gives whole; an empty table for any other.
QString writtenValues(const QString &nativeSql, std::vector<WrittenValue> &out);

// The columns of a table as the one rule sees them, by lower-case name; empty when unknown.
QHash<QString, FieldFit> tableFits(st_mysql *mysql, const QString &table);

// Where the server would convert a value the database file converts otherwise, the file's way:
// a number bound into a text field is the text the file keeps (the server would round it to the
// width), a number given as text into a number field is the number the file keeps (the server
// would keep digits the file cannot). False when the file refuses the value (`refusal` in its
// words); `sent` is the value to give the server instead, invalid when the value goes as it is.
bool judgedAsFile(const QString &table, const QString &column, const FieldFit &fit, const QVariant &value,
                  QVariant &sent, QString &refusal);

} // namespace tivra::db::server
