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
// A table keeps no other index: a statement comparing a key's fields one by one compares the
// key's expression too (keyLookUpSql, keyMatch), which this index serves; an index on the
// columns as well would be paid at every insert.
struct IndexDefinition
{
    QString name;     // "<table>_<tag>"
    QString sql;      // CREATE INDEX ... (key, sr_recno)
    CompiledKey key;
    QStringList tags; // tag names served by this index
};

// Every index the table's tags need, or an empty list and the reason when a key does not compile.
QList<IndexDefinition> indexDefinitions(const TWStruct &table, QString *error = nullptr);

// For a look-up comparing `fields` one by one to parameters ?1, ?2, ...: the condition
// "<key> = PADR(?1, w) || ... AND " on the key those fields make, which its index serves; empty
// when no such key.
QString keyLookUpSql(const TWStruct &table, const QStringList &fields);
// The key those fields make (all of a key's fields, in its order, two or more): its expression
// and each field's width, so a caller can bind the padded key itself; false when no such key.
bool keyOfFields(const TWStruct &table, const QStringList &fields, QString &keySql, QList<int> &widths);
// Appends `text` as PADR(text, width) gives it, the way a key's expression pads each field, so a
// caller can bind a key's padded value itself.
void appendPadded(QString &key, QStringView text, qsizetype width);

// Whether an index name is one of those the declarations manage for the table: a tag's, or an
// index on a key's columns ("<table>_<tag>_cols") older databases have, which goes.
bool isTagIndexName(const QString &indexName, const QString &tableName);

} // namespace ddl
} // namespace tivra
