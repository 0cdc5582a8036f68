#pragma once
#include <QString>
#include <QStringList>

namespace tivra {

class TWStruct;

namespace db {
class Connection;
}

// The declaration of a local table, by name without case; null when none.
const TWStruct *localDeclaration(const QString &table);

// SQLite keeps no index on the columns of a key, only on the key's expression: a statement
// comparing a key's first fields one by one names the key too, so the key's index finds the rows.
// `fields` begin a key of `table` (all of its fields: the key equals theirs; fewer: the key's
// stretch that begins with them), `values` are what each is compared to ("?1", "s.CODIGO"), and
// `alias` qualifies the table's columns. Answers the condition followed by " AND ", or nothing
// where no key needs it (a field with its own index) and on a server, whose indexes on the
// fields serve the comparisons themselves.
QString keyMatch(const db::Connection &c, const QString &table, const QStringList &fields, const QStringList &values,
                 const QString &alias = {});
// The same for a statement made before it knows its connection: SQLite's condition, or nothing
// when `server` is set.
QString keyMatch(bool server, const QString &table, const QStringList &fields, const QStringList &values,
                 const QString &alias = {});

} // namespace tivra
