#pragma once
#include "data/structure/key_expression.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tivra {

class TWStruct;
struct TWField;

// How declared tables are laid out in SQLite. The declared column type carries the xBase type,
// length and decimals (CHAR(6), NUMERIC(19,2), DATE, LOGICAL, TEXT for memos), so the stored
// structure reads back from the table itself and statements see the widths of their columns.
namespace ddl {

QString columnType(const TWField &field);
QString createTableSql(const TWStruct &table, const QString &tableName);

// One SQLite index: tags of a table with the same key share it, whatever their direction (a
// descending order walks the index backwards) or uniqueness (a unique tag is an order showing
// the first row per key, never a constraint). Named after its first tag.
//
// On a table that asks for them (TWStruct::columnLookUps), a key of several text fields also
// gets a look-up index on the columns themselves
// ("<table>_<tag>_cols"), so statements comparing the fields one by one (`a = ? AND b = ?`,
// no padding, no functions) find their rows; the key's own index stays for the cursors, which
// walk and seek on the key text. A look-up index whose columns begin another one is left out.
struct IndexDefinition
{
    QString name;        // "<table>_<tag>", or "<table>_<tag>_cols" for a look-up index
    QString sql;         // CREATE INDEX ... (key, sr_recno) or ... (field, field, ...)
    CompiledKey key;
    QStringList tags;    // tag names served by this index
    QStringList columns; // the fields of a look-up index; empty for a key's own index
};

// Every index the table's tags need, or an empty list and the reason when a key does not compile.
QList<IndexDefinition> indexDefinitions(const TWStruct &table, QString *error = nullptr);

// For a look-up comparing `fields` one by one to parameters ?1, ?2, ... on a table that keeps no
// index on its keys' columns: the condition "<key> = PADR(?1, w) || ... AND " on the key those
// fields make, which its index serves; empty when no such key (or the columns have an index).
QString keyLookUpSql(const TWStruct &table, const QStringList &fields);

// Whether an index name is one of those the declarations manage for the table.
bool isTagIndexName(const QString &indexName, const QString &tableName);

} // namespace ddl
} // namespace tivra
