#include "requests/request_sql.h"

#include "data/db/database.h"

#include <sqlite3.h>

namespace tivra::requests_sql {

QPair<qint64, qint64> changeMark(db::Connection &c)
{
    // A server keeps no such counters: every mark is new, so a list is always read again.
    if (c.isServer()) {
        static qint64 reads = 0;
        return {-1, ++reads};
    }
    // data_version moves with the commits of other connections, total_changes with this one's.
    return {value(c, QStringLiteral("PRAGMA data_version")).toLongLong(), sqlite3_total_changes64(c.handle())};
}

} // namespace tivra::requests_sql
