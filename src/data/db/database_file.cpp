/*
 * Checks a database path and the companion files SQLite would open beside it, before the open, and
 * returns a reason when any of them is refused.
 */
#include "data/db/database_file.h"

#include "platform/own_file.h"

#include <fcntl.h>
#include <unistd.h>

namespace tivra::db {

QString prepareDatabaseFile(const QString &path)
{
    if (path.isEmpty() || path.startsWith(u':') || path.startsWith(QLatin1String("file:")))
        return {};
    QString why;
    const int fd = openOwnFileCreating(path, O_RDONLY, &why, true);
    if (fd < 0)
        return why;
    ::close(fd);
    // A companion that opens is closed again, one that fails without a reason is passed over, and
    // any reason is returned at once.
    for (const char *beside : {"-journal", "-wal", "-shm"}) {
        const int found = openOwnFile(path + QLatin1String(beside), &why);
        if (found >= 0)
            ::close(found);
        else if (!why.isEmpty())
            return why;
    }
    return {};
}

} // namespace tivra::db
