/*
 * Ties one BEGIN to an object: the constructor begins, commit() ends it, and the destructor rolls
 * back anything still active.
 */
#include "data/db/transaction.h"

namespace tivra::db {

Transaction::Transaction(Connection &connection, TxMode mode) : conn_(connection)
{
    active_ = conn_.begin(mode);
}

Transaction::~Transaction()
{
    rollback();
}

bool Transaction::commit()
{
    if (!active_)
        return false;
    if (!conn_.commit())
        return false; // still active: the destructor rolls back
    active_ = false;
    return true;
}

void Transaction::rollback()
{
    if (!active_)
        return;
    // Cleared before the call, so the destructor never repeats a rollback, even a failed one.
    active_ = false;
    conn_.rollback();
}

} // namespace tivra::db
