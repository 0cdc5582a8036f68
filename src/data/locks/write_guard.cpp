/*
 * Wraps one immediate transaction: begin tries once, commit retries while the error is busy, and
 * the destructor rolls back what was begun but not committed.
 */
#include "data/locks/write_guard.h"

#include "data/db/connection.h"
#include "data/locks/lock_retry.h"

namespace tivra {

WriteGuard::~WriteGuard()
{
    if (open_)
        conn_.rollback();
}

bool WriteGuard::begin()
{
    open_ = conn_.begin(db::TxMode::Immediate);
    busy_ = !open_ && conn_.lastError().isBusy();
    return open_;
}

bool WriteGuard::commit()
{
    if (!open_)
        return false;
    bool done = false;
    retryLock(LockRetry{}, [&] {
        done = conn_.commit();
        return done || !conn_.lastError().isBusy();
    });
    if (done)
        open_ = false;
    return done;
}

} // namespace tivra
