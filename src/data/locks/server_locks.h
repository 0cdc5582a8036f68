#pragma once
#include <QHash>
#include <QString>

namespace tivra::db {
class Connection;
}

namespace tivra {

// The locks of one table on a MariaDB server, seen by every station that uses it: named locks
// of the station's session, so they go with its link when it ends or is lost. A table has two
// lanes a station may hold shared (many at once) or exclusive (alone): its open, and its rows
// (appends and record locks share it, a table lock holds it alone). A shared hold is one of
// kSlots named locks; an exclusive one holds the lane's gate, which shared holds pass through,
// and finds every slot free. Holds of one station never stand in each other's way, as on the
// server one session is one station.
class ServerLocks
{
public:
    enum class Lane { Open, Rows };

    ServerLocks(db::Connection &connection, const QString &table);

    bool tryShared(Lane lane);
    void releaseShared(Lane lane);
    bool tryExclusive(Lane lane);
    void releaseExclusive(Lane lane);
    bool tryRecord(qint64 recno); // the row lane shared, then the record alone
    void releaseRecord(qint64 recno);

    static constexpr int kSlots = 64;

private:
    QString name(Lane lane, const QString &what) const;
    bool get(const QString &name);
    void release(const QString &name);
    db::Connection *connection() const; // null once the connection it was made for is gone

    quint64 serial_ = 0;
    QString prefix_;
    int first_ = 0;               // the slot tried first: the session's own, mostly free
    QHash<int, QList<int>> held_; // shared slots held, by lane
};

} // namespace tivra
