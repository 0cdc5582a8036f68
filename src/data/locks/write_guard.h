#pragma once

// The database's write lock for one short write: taken with BEGIN IMMEDIATE (nested in an open
// transaction as a savepoint), so the reads and writes inside never meet another station's
// lock; a commit that finds readers in the way is retried like a lock. GUI thread only.
namespace tivra {

namespace db {
class Connection;
}

class WriteGuard
{
public:
    explicit WriteGuard(db::Connection &connection) : conn_(connection) {}
    ~WriteGuard();
    WriteGuard(const WriteGuard &) = delete;
    WriteGuard &operator=(const WriteGuard &) = delete;

    // One try; false when another station holds the write lock (busy()) or on an error.
    bool begin();
    bool busy() const { return busy_; }
    // Commits, waiting for readers; anything left uncommitted rolls back.
    bool commit();

private:
    db::Connection &conn_;
    bool open_ = false;
    bool busy_ = false;
};

} // namespace tivra
