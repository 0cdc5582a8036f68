#pragma once
#include "data/db/connection.h"

namespace tivra::db {

// Rolls back on destruction unless commit() was called. Nests: inside an open transaction it
// is a savepoint, so an inner failure undoes only the inner work. GUI thread only.
class Transaction
{
public:
    explicit Transaction(Connection &connection, TxMode mode = TxMode::Deferred);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool ok() const { return active_; } // false when BEGIN failed (for example: busy)
    bool commit();
    void rollback();

private:
    Connection &conn_;
    bool active_ = false;
};

} // namespace tivra::db
