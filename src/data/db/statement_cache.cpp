#include "data/db/statement_cache.h"

#include "data/db/connection.h"

namespace tivra::db {

StatementCache::Lease StatementCache::get(Connection &connection, const QString &sql)
{
    if (connection.handle() != handle_) {
        clear();
        handle_ = connection.handle();
    }
    if (const auto it = statements_.constFind(sql); it != statements_.constEnd())
        return Lease(*it);
    auto st = std::make_shared<Statement>(connection, sql);
    if (!st->ok())
        return Lease(st);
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
