#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>

// Short ways for this module to run its own statements with bound values. GUI thread only.
namespace tivra {

namespace db {
class Connection;
}

namespace requests_sql {

// Every row of a SELECT; empty on failure (ok false when given).
QList<QVariantList> rows(db::Connection &c, const QString &sql, const QVariantList &params = {},
                         bool *ok = nullptr);
// The first column of the first row; invalid when none.
QVariant value(db::Connection &c, const QString &sql, const QVariantList &params = {});
bool run(db::Connection &c, const QString &sql, const QVariantList &params = {});
// Changes when anything is written to the database, by this connection or another: two equal
// marks mean a query would read the same rows again.
QPair<qint64, qint64> changeMark(db::Connection &c);
// The text for a LIKE that finds the text anywhere, its wildcards taken literally (ESCAPE '\').
QString containsPattern(const QString &text);

} // namespace requests_sql
} // namespace tivra
