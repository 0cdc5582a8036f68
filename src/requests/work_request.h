#pragma once
#include "requests/entry_row.h"

#include <QList>
#include <QStringList>

#include <memory>

// The request in progress (tmpSol): one row per agenda item with a quantity column per store.
// The store that owns each column is kept beside it (tmpSolCol), so when the store list
// changes the quantities move with their stores instead of staying in their columns.
// Held by one station at a time while request entry is open. GUI thread only.
namespace tivra {

namespace db {
class Connection;
}
class TableLocks;

class WorkRequest
{
public:
    static constexpr int kColumns = 10;

    explicit WorkRequest(db::Connection &connection);
    ~WorkRequest();

    // The exclusive hold of the table; false when another station has it.
    bool hold();
    void release();

    // Makes the columns follow the given store order, moving stored quantities by store code.
    // Quantities of a store that is no longer a member are dropped.
    bool adoptStores(const QStringList &stores);
    QStringList stores() const { return stores_; }

    QList<EntryRow> rows(); // in entry order
    bool save(EntryRow &row); // appends when recno is 0
    bool remove(qint64 recno);
    bool removeAgendaRows(const QString &otherThanAgenda);
    bool clear();
    int count();

private:
    QStringList storedColumns();

    db::Connection &conn_;
    std::unique_ptr<TableLocks> hold_;
    QStringList stores_;
};

} // namespace tivra
