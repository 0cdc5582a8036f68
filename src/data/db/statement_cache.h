#pragma once
#include "data/db/statement.h"

#include <QHash>

#include <memory>

struct sqlite3;

namespace tivra::db {

// Prepared statements kept by their SQL text for code that runs the same few statements over
// and over (a table cursor's reads), so each run skips SQLite's parser. A statement is reset
// when its lease ends, so none is left reading a table between runs. A statement still leased
// is not handed out again: the second user gets one of its own, not kept. Statements of a
// connection that was closed or opened again are dropped. GUI thread only, like the connection.
class StatementCache
{
public:
    // The statement in use until the lease goes; ok() is false when it did not prepare, with the
    // connection's error telling why (a failure is not kept).
    class Lease
    {
    public:
        explicit Lease(std::shared_ptr<Statement> statement) : st_(std::move(statement)) {}
        ~Lease()
        {
            if (st_)
                st_->reset();
        }
        Lease(const Lease &) = delete;
        Lease &operator=(const Lease &) = delete;
        Statement &operator*() const { return *st_; }
        Statement *operator->() const { return st_.get(); }

    private:
        std::shared_ptr<Statement> st_; // kept alive even when the cache drops it meanwhile
    };

    explicit StatementCache(int capacity = 16) : capacity_(capacity) {}

    Lease get(Connection &connection, const QString &sql);
    void clear();

private:
    QHash<QString, std::shared_ptr<Statement>> statements_;
    sqlite3 *handle_ = nullptr;
    int capacity_;
};

} // namespace tivra::db
