#include "data/locks/table_locks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tivra {

namespace {
constexpr qint64 kOpenByte = 0;
constexpr qint64 kAppendByte = 1;
qint64 recordByte(qint64 recno) { return kAppendByte + recno; }
} // namespace

TableLocks::TableLocks(const QString &lockFilePath) : file_(lockFilePath) {}

bool TableLocks::lockRecord(qint64 recno)
{
    if (recno <= 0)
        return false;
    if (table_ || records_.contains(recno))
        return true;
    if (!file_.tryLock(recordByte(recno), 1, LockFile::Kind::Exclusive))
        return false;
    records_.insert(recno);
    return true;
}

void TableLocks::releaseRecord(qint64 recno)
{
    if (records_.remove(recno))
        file_.unlock(recordByte(recno), 1);
}

bool TableLocks::lockTable()
{
    if (table_)
        return true;
    // Our own record locks lie inside the range and are simply taken over by it.
    if (!file_.tryLock(kAppendByte, 0, LockFile::Kind::Exclusive))
        return false;
    table_ = true;
    records_.clear();
    return true;
}

bool TableLocks::holdAppend()
{
    return table_ || file_.tryLock(kAppendByte, 1, LockFile::Kind::Shared);
}

void TableLocks::releaseAppend()
{
    if (!table_)
        file_.unlock(kAppendByte, 1);
}

void TableLocks::releaseAll()
{
    if (table_ || !records_.isEmpty())
        file_.unlock(kAppendByte, 0);
    table_ = false;
    records_.clear();
}

bool TableLocks::openShared() { return file_.tryLock(kOpenByte, 1, LockFile::Kind::Shared); }

bool TableLocks::openExclusive() { return file_.tryLock(kOpenByte, 1, LockFile::Kind::Exclusive); }

void TableLocks::releaseOpen() { file_.unlock(kOpenByte, 1); }

QString tableLockPath(const QString &databaseFile, const QString &table)
{
    // A private in-memory database has no folder and no other station: its locks live in a
    // folder of this process.
    if (databaseFile.isEmpty() || databaseFile.startsWith(u':'))
        return QDir::tempPath() + QStringLiteral("/tivra-locks-%1/").arg(QCoreApplication::applicationPid())
               + table.trimmed().toLower() + QStringLiteral(".lck");
    const QFileInfo db(databaseFile);
    return db.absolutePath() + QLatin1Char('/') + db.fileName() + QStringLiteral(".locks/")
           + table.trimmed().toLower() + QStringLiteral(".lck");
}

} // namespace tivra
