#pragma once
#include "data/db/flat_rows.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

// Short ways for the windows to run their own statements with bound values. GUI thread only.
namespace tivra {

namespace db {
class Connection;
}

namespace bound_sql {

// Every row of a SELECT; empty on failure (ok false when given).
QList<QVariantList> rows(db::Connection &c, const QString &sql, const QVariantList &params = {},
                         bool *ok = nullptr);
// Every row of a large SELECT held flat (see db::FlatRows); empty on failure (ok false when given).
db::FlatRows flatRows(db::Connection &c, const QString &sql, const QVariantList &params = {}, bool *ok = nullptr);
// The first column of the first row; invalid when none.
QVariant value(db::Connection &c, const QString &sql, const QVariantList &params = {});
bool run(db::Connection &c, const QString &sql, const QVariantList &params = {});
// The text for a LIKE that finds the text anywhere, its wildcards taken literally (ESCAPE '\').
QString containsPattern(const QString &text);
// "SEARCHTEXT(column) LIKE ? ESCAPE '\'" and its value: the typed text found anywhere in the
// column whatever its case and accents.
QString searchCondition(const QString &column);
QString searchPattern(const QString &typed);

} // namespace bound_sql
} // namespace tivra
