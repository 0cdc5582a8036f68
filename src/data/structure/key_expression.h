#pragma once
#include <QString>
#include <QStringList>

namespace tivra {

class TWStruct;

// An xBase index key compiled to an SQLite expression over the table's columns.
//
// Fields, "+", STR, DTOS and UPPER (any letter case) are understood. Text fields inside a
// concatenation are padded to their width with PADR, so the key text has the fixed width xBase
// gives it; a key that is a single field is the bare column, whose RTRIM collation orders it
// like the padded value. STR, DTOS, UPPER and PADR are the xBase functions every connection
// registers, so C++ code building a seek key gets the same text from the same functions.
struct CompiledKey
{
    bool ok = false;
    QString error;   // why the key was refused (Portuguese, for messages)
    QString sql;     // the SQLite expression
    QChar type;      // C N D L: the type of the key's value
    int width = 0;   // characters of a text key; 0 for other types
    bool bareColumn = false;
    // The fields of a key made only of text fields joined by "+", in key order; empty for a
    // key with any function in it. Equality on these columns one by one is equality of keys.
    QStringList textFields;
};

CompiledKey compileKeyExpression(const QString &key, const TWStruct &table);

} // namespace tivra
