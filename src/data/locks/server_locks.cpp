/*
 * Builds shared and exclusive table locks from the database server's named locks (GET_LOCK,
 * RELEASE_LOCK, IS_USED_LOCK). Every name has a prefix taken from the database identity and the
 * table, then a lane (open or rows) and a suffix. A shared lock takes one of kSlots slot locks
 * while it briefly holds the lane's gate. An exclusive lock keeps the gate and succeeds only when
 * no other session holds a slot. A record lock is a shared Rows lock plus a lock named after the
 * record number.
 */
#include "data/locks/server_locks.h"

#include "data/db/connection.h"
#include "data/db/statement.h"

#include <QCryptographicHash>
#include <QStringList>

namespace tivra {

ServerLocks::ServerLocks(db::Connection &connection, const QString &table) : serial_(connection.serial())
{
    // A lock's name has at most 64 characters: the database and table go in as a digest. The
    // database as the server names it, however each station names the server.
    const QByteArray who = (connection.databaseIdentity() + u'/' + table.trimmed().toLower()).toUtf8();
    prefix_ = QStringLiteral("tivra:")
              + QString::fromLatin1(QCryptographicHash::hash(who, QCryptographicHash::Sha1).toHex().left(20));
    db::Statement st(connection, QStringLiteral("SELECT CONNECTION_ID()"));
    if (st.ok() && st.step() == db::Statement::Step::Row)
        first_ = int(st.value(0).toLongLong() % kSlots);
}

db::Connection *ServerLocks::connection() const
{
    // Looked up by serial, so every call fails quietly once that connection is gone.
    return db::Connection::live(serial_);
}

QString ServerLocks::name(Lane lane, const QString &what) const
{
    return prefix_ + (lane == Lane::Open ? QStringLiteral(":o:") : QStringLiteral(":r:")) + what;
}

bool ServerLocks::get(const QString &name)
{
    db::Connection *c = connection();
    if (!c)
        return false;
    db::Statement st(*c, QStringLiteral("SELECT GET_LOCK(?1, 0)"));
    // A timeout of 0 answers at once; only a result of 1 means the lock was taken, while 0 or NULL
    // is a refusal or an error.
    return st.ok() && st.bind(1, name) && st.step() == db::Statement::Step::Row && st.value(0).toLongLong() == 1;
}

void ServerLocks::release(const QString &name)
{
    db::Connection *c = connection();
    if (!c)
        return; // the session's locks went with it
    db::Statement st(*c, QStringLiteral("SELECT RELEASE_LOCK(?1)"));
    if (st.ok() && st.bind(1, name))
        st.exec();
}

bool ServerLocks::tryShared(Lane lane)
{
    const QString gate = name(lane, QStringLiteral("g"));
    if (!get(gate))
        return false; // held alone by another station
    bool taken = false;
    for (int i = 0; i < kSlots && !taken; ++i) {
        // Each slot is tried once, wrapping round: a session starting at slot 3 tries 3, 4 and on,
        // then 0, 1, 2.
        const int slot = (first_ + i) % kSlots;
        if (get(name(lane, QString::number(slot)))) {
            // Held slots are stacked per lane, so nested shared locks are released in reverse
            // order.
            held_[int(lane)] << slot;
            taken = true;
        }
    }
    // The gate is held only while a slot is picked, so shared holders do not block one another for
    // long; an exclusive holder of the gate blocks them all.
    release(gate);
    return taken;
}

void ServerLocks::releaseShared(Lane lane)
{
    QList<int> &slots = held_[int(lane)];
    if (!slots.isEmpty())
        release(name(lane, QString::number(slots.takeLast())));
}

bool ServerLocks::tryExclusive(Lane lane)
{
    db::Connection *c = connection();
    const QString gate = name(lane, QStringLiteral("g"));
    if (!c || !get(gate))
        return false;
    // Every slot free, or held by this station.
    QStringList holders;
    QVariantList names;
    for (int i = 0; i < kSlots; ++i) {
        holders << QStringLiteral("SELECT IS_USED_LOCK(?) AS h");
        names << name(lane, QString::number(i));
    }
    db::Statement st(*c, QStringLiteral("SELECT COUNT(*) FROM (") + holders.join(QStringLiteral(" UNION ALL "))
                             + QStringLiteral(") AS tivra_h WHERE h <> CONNECTION_ID()"));
    // One query counts the slots held by another session; IS_USED_LOCK gives NULL for a free slot,
    // which fails the <> test and is not counted.
    const bool alone = st.ok() && st.bindAll(names) && st.step() == db::Statement::Step::Row
                       && st.value(0).toLongLong() == 0;
    // On success the gate stays held and is itself the exclusive lock, until releaseExclusive.
    if (!alone)
        release(gate);
    return alone;
}

void ServerLocks::releaseExclusive(Lane lane)
{
    release(name(lane, QStringLiteral("g")));
}

bool ServerLocks::tryRecord(qint64 recno)
{
    if (!tryShared(Lane::Rows))
        return false;
    if (get(prefix_ + QStringLiteral(":n:") + QString::number(recno)))
        return true;
    // The record is held elsewhere, so the shared Rows slot taken for it is given back.
    releaseShared(Lane::Rows);
    return false;
}

void ServerLocks::releaseRecord(qint64 recno)
{
    release(prefix_ + QStringLiteral(":n:") + QString::number(recno));
    releaseShared(Lane::Rows);
}

} // namespace tivra
