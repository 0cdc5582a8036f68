#include "data/db/statement_cache.h"

#include "data/db/connection.h"

namespace tivra::db {

StatementCache::Lease StatementCache::get(Connection &connection, const QString &sql)
{
    if (connection.handle() != handle_) {
        clear();
        handle_ = connection.handle();
    }
    const auto it = statements_.constFind(sql);
    if (it != statements_.constEnd() && it->use_count() == 1)
        return Lease(*it);
    auto st = std::make_shared<Statement>(connection, sql);
    if (!st->ok() || it != statements_.constEnd())
        return Lease(st); // failed, or the kept one is in use
    if (statements_.size() >= capacity_)
        statements_.clear(); // a cursor's statements change with its order and filter
    statements_.insert(sql, st);
    return Lease(st);
}

void StatementCache::clear()
{
    statements_.clear();
}

} // namespace tivra::db
