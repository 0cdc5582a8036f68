#include "data/db/snapshot.h"

#include "data/db/database_file.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace tivra::db {

namespace {

struct Handle
{
    sqlite3 *db = nullptr;
    ~Handle() { sqlite3_close_v2(db); }
    QString message() const { return QString::fromUtf8(sqlite3_errmsg(db)); }
};

bool exec(Handle &handle, const char *sql, QString &error)
{
    if (sqlite3_exec(handle.db, sql, nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    error = handle.message();
    return false;
}

bool copyPages(Handle &source, const QString &target, QString &error)
{
    Handle copy;
    if (error = prepareDatabaseFile(target); !error.isEmpty())
        return false;
    if (sqlite3_open_v2(QFile::encodeName(target).constData(), &copy.db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        error = copy.message();
        return false;
    }
    sqlite3_backup *backup = sqlite3_backup_init(copy.db, "main", source.db, "main");
    if (!backup) {
        error = copy.message();
        return false;
    }
    // All pages in one step: the read transaction held by the source covers the whole copy.
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE || finished != SQLITE_OK) {
        error = QString::fromUtf8(sqlite3_errstr(stepped != SQLITE_DONE ? stepped : finished));
        return false;
    }
    return true;
}

} // namespace

bool snapshotDatabase(const QString &source, const QString &target, QString &error, int busyTimeoutMs)
{
    if (!QFileInfo(source).isFile()) {
        error = QStringLiteral("arquivo não encontrado: ") + source;
        return false;
    }
    // A journal beside it would be played back by the opening: it must be this user's own.
    if (error = prepareDatabaseFile(source); !error.isEmpty())
        return false;
    Handle from;
    // Read-write without creating: a journal left by a station that died must be rolled back
    // before anyone reads, and a read-only connection could not do it.
    if (sqlite3_open_v2(QFile::encodeName(source).constData(), &from.db, SQLITE_OPEN_READWRITE, nullptr)
        != SQLITE_OK) {
        error = from.message();
        return false;
    }
    sqlite3_busy_timeout(from.db, busyTimeoutMs);
    const QString partial = target + QStringLiteral(".parcial");
    QFile::remove(partial);
    bool copied = exec(from, "BEGIN", error) && exec(from, "SELECT count(*) FROM sqlite_schema", error)
                  && copyPages(from, partial, error);
    sqlite3_exec(from.db, "COMMIT", nullptr, nullptr, nullptr);
    if (copied) {
        QFile::remove(target);
        copied = QFile::rename(partial, target);
        if (!copied)
            error = QStringLiteral("não foi possível gravar ") + target;
    }
    if (!copied)
        QFile::remove(partial);
    return copied;
}

} // namespace tivra::db
