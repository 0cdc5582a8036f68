#pragma once
#include "data/structure/stored_structure.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tivra::db {
class Connection;
}

namespace tivra {

class TWStruct;

struct TableWork
{
    bool ok = false;
    bool busy = false;       // another process holds the database: nothing was changed
    QString error;           // why it failed; nothing was changed
    QStringList fieldErrors; // fields whose value could not be carried in some row
};

// Creates the table and its indexes from the declaration, in one transaction.
TableWork createTable(db::Connection &db, const TWStruct &table);

// Rebuilds a table whose stored structure differs from its declaration, keeping its rows and
// record numbers: each declared field takes the value of the stored field of the same name,
// converted to its new type and size. One transaction: on any failure the old table and its
// rows stay exactly as they were.
TableWork rebuildTable(db::Connection &db, const TWStruct &table, const QList<StoredField> &stored);

// Drops the table's indexes that no tag asks for or whose definition changed, and creates the
// missing ones, in one transaction. `changed` tells whether anything was done; `confirm`, when
// given, is asked first when there is something to do.
TableWork syncIndexes(db::Connection &db, const TWStruct &table, bool *changed = nullptr,
                      const std::function<bool()> &confirm = {});

} // namespace tivra
