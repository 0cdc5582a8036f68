#pragma once
#include <QList>
#include <QString>

namespace tivra {

class TWStruct;
struct StoredField;

// The differences between a table's declaration and its stored fields, one message line per
// difference in the wording structure messages have always used; empty when none. A stored
// field that is not declared is not a difference here.
QString fieldDifferences(const TWStruct &table, const QList<StoredField> &stored);

// The fields that only one side has, for the message shown when the stored table has more
// fields than its declaration: "NAME T | 010 | 002" per line.
QString unmatchedFields(const TWStruct &table, const QList<StoredField> &stored);

} // namespace tivra
