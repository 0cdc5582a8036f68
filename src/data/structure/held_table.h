#pragma once
#include "data/locks/table_locks.h"

#include <QString>

#include <memory>

namespace tivra {

namespace db {
class Connection;
}
class TWStruct;

// How long the structure check waits for a table another station holds before leaving it for
// the next start: a few tries one second apart, never a question (the check runs before any
// window opens).
constexpr int kHeldTableTries = 5;
// The longest an ALTER on the server waits for sessions still using the table.
constexpr int kAlterWaitSeconds = 10;

// The table's open and rows held alone, for the length of a change of its shape; null when
// another station still holds it after the tries.
std::unique_ptr<TableLocks> holdAlone(db::Connection &db, const QString &table);
// What the check says of a table it left unchanged for that reason.
QString heldText(const TWStruct &table);

} // namespace tivra
