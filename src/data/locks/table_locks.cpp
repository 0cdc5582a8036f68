#include "data/locks/table_locks.h"

#include "data/db/connection.h"
#include "data/locks/server_locks.h"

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

TableLocks::TableLocks(db::Connection &connection, const QString &table)
    : file_(tableLockPath(connection, table)),
      server_(connection.isServer() ? std::make_unique<ServerLocks>(connection, table) : nullptr)
{
}

TableLocks::~TableLocks()
{
    if (server_) { // a file's locks go when it is closed; a session's named locks only when it ends
        releaseAll();
        releaseOpen();
    }
}

bool TableLocks::lockRecord(qint64 recno)
{
    if (recno <= 0)
        return false;
    if (table_ || records_.contains(recno))
        return true;
    if (server_ ? !server_->tryRecord(recno) : !file_.tryLock(recordByte(recno), 1, LockFile::Kind::Exclusive))
        return false;
    records_.insert(recno);
    return true;
}

void TableLocks::releaseRecord(qint64 recno)
{
    if (table_ && server_)
        return; // kept until the table lock goes
    if (!records_.remove(recno))
        return;
    if (server_)
        server_->releaseRecord(recno);
    else
        file_.unlock(recordByte(recno), 1);
}

bool TableLocks::lockTable()
{
    if (table_)
        return true;
    if (server_) {
        if (!server_->tryExclusive(ServerLocks::Lane::Rows))
            return false;
        table_ = true; // our record locks stay held until the table lock goes
        return true;
    }
    // Our own record locks lie inside the range and are simply taken over by it.
    if (!file_.tryLock(kAppendByte, 0, LockFile::Kind::Exclusive))
        return false;
    table_ = true;
    records_.clear();
    return true;
}

bool TableLocks::holdAppend()
{
    if (server_)
        return table_ || server_->tryShared(ServerLocks::Lane::Rows);
    return table_ || file_.tryLock(kAppendByte, 1, LockFile::Kind::Shared);
}

void TableLocks::releaseAppend()
{
    if (table_)
        return;
    if (server_)
        server_->releaseShared(ServerLocks::Lane::Rows);
    else
        file_.unlock(kAppendByte, 1);
}

void TableLocks::releaseAll()
{
    if (server_) {
        for (const qint64 recno : std::as_const(records_))
            server_->releaseRecord(recno);
        if (table_)
            server_->releaseExclusive(ServerLocks::Lane::Rows);
    } else if (table_ || !records_.isEmpty()) {
        file_.unlock(kAppendByte, 0);
    }
    table_ = false;
    records_.clear();
}

bool TableLocks::usable()
{
    return server_ || file_.open() || !file_.refused();
}

bool TableLocks::openShared()
{
    if (!server_)
        return file_.tryLock(kOpenByte, 1, LockFile::Kind::Shared);
    if (!server_->tryShared(ServerLocks::Lane::Open))
        return false;
    ++serverOpens_;
    return true;
}

bool TableLocks::openExclusive()
{
    if (!server_)
        return file_.tryLock(kOpenByte, 1, LockFile::Kind::Exclusive);
    if (serverOpenExclusive_ || !server_->tryExclusive(ServerLocks::Lane::Open))
        return serverOpenExclusive_;
    serverOpenExclusive_ = true;
    return true;
}

void TableLocks::releaseOpen()
{
    if (!server_) {
        file_.unlock(kOpenByte, 1);
        return;
    }
    // As on a file, one release gives up the open however it was taken.
    if (serverOpenExclusive_)
        server_->releaseExclusive(ServerLocks::Lane::Open);
    for (; serverOpens_ > 0; --serverOpens_)
        server_->releaseShared(ServerLocks::Lane::Open);
    serverOpenExclusive_ = false;
}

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

QString tableLockPath(const db::Connection &connection, const QString &table)
{
    if (connection.isServer())
        return QStringLiteral("server:%1:").arg(connection.serial()) + connection.path() + u'/' + table.trimmed().toLower();
    return tableLockPath(connection.path(), table);
}

} // namespace tivra
