#pragma once
#include <QChar>
#include <QString>

namespace tivra {

class TWStruct;
struct TWTag;

// One index order of a table cursor: rows ordered by an SQLite key expression, ties by record
// number (both reversed for a descending order). A unique order shows only the first record
// (lowest record number) of each key.
struct CursorOrder
{
    QString name;                             // the tag's name ("001"); empty: record order
    QString keySql = QStringLiteral("sr_recno");
    QChar keyType = u'N';                     // C N D L: what a seek value is compared as
    int keyWidth = 0;                         // characters of a text key
    bool descending = false;
    bool unique = false;
};

// The order of a declared tag, its key compiled against the table's fields. On a key that does
// not compile, `error` says why and the record order is answered.
CursorOrder orderFromTag(const TWTag &tag, const TWStruct &table, QString *error = nullptr);

} // namespace tivra
