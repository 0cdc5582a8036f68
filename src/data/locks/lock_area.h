#pragma once
#include <QString>

#include <memory>

// The work area the lock functions act on: the selected one of the main data source, with the
// table behind it and the locks this process holds on it. GUI thread only.
namespace tivra {

class TBQSADSDataSource;
class TDataSet;
class TableLocks;

struct LockArea
{
    TBQSADSDataSource *source = nullptr;
    QString alias;
    QString table;
    TDataSet *data = nullptr;

    bool valid() const { return source && data && !table.isEmpty(); }
    // The current record's number (sr_recno); 0 when on no record.
    qint64 recno() const;
    // Makes the record current; false when the area cannot reach it.
    bool goToRecord(qint64 recno) const;
    // The source the area's dataset writes through.
    TBQSADSDataSource &writer() const;
    // The locks of this area, kept until ReleaseAreaLocks (or the area's close).
    TableLocks &locks() const;
};

// The area under the alias (empty: the selected one); invalid when none is open or it has no
// table behind it.
LockArea lockArea(const QString &alias = {}, TBQSADSDataSource *source = nullptr);
// Releases and forgets the locks of an area (when it closes).
void releaseAreaLocks(const QString &alias);

} // namespace tivra
