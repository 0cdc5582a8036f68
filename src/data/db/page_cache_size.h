#pragma once
#include "data/db/connection.h"
#include "data/db/statement.h"

namespace tivra::db {

// The page cache of an import, in kilobytes (benchmarks set their floors' the same).
inline constexpr int kImportCacheKb = 32768;

// The page cache of the connection raised to `kilobytes` while it lives, then set back. An
// import writes a table and all its indexes line by line: with SQLite's small default cache the
// pages of a large table's indexes are read again and again, and the transaction spills long
// before its end.
class PageCacheSize
{
public:
    PageCacheSize(Connection &connection, int kilobytes) : conn_(connection)
    {
        Statement now(conn_, QStringLiteral("PRAGMA cache_size"));
        if (now.step() != Statement::Step::Row)
            return;
        kept_ = now.value(0).toInt();
        const int asked = -kilobytes;
        // Only a size in kilobytes below ours is raised; one counted in pages is left as set.
        if (kept_ < 0 && asked < kept_)
            set_ = conn_.execScript(QStringLiteral("PRAGMA cache_size = %1").arg(asked));
    }
    ~PageCacheSize()
    {
        if (set_)
            conn_.execScript(QStringLiteral("PRAGMA cache_size = %1").arg(kept_));
    }
    PageCacheSize(const PageCacheSize &) = delete;
    PageCacheSize &operator=(const PageCacheSize &) = delete;

private:
    Connection &conn_;
    int kept_ = 0;
    bool set_ = false;
};

} // namespace tivra::db
