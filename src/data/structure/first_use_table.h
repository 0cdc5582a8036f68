#pragma once
#include <QString>

namespace tivra::db {
class Connection;
}

namespace tivra {

class TWStruct;

// For the few tables made on first use rather than at the start's check: creates the table from
// its declaration when missing, on either backend. True when it exists afterwards (another
// workstation may have made it meanwhile); otherwise false with the reason in `error`.
bool ensureTable(db::Connection &db, TWStruct &table, QString *error);

} // namespace tivra
