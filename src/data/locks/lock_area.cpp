/*
 * Resolves a work area to the dataset and table behind it, and keeps a process-wide map of the
 * TableLocks held per alias. locks() creates a map entry on first use and replaces it when the
 * table's lock path changes; releaseAreaLocks drops it. Record numbers come from an sr_recno
 * column when the dataset has one, otherwise from the dataset's own row number.
 */
#include "data/locks/lock_area.h"

#include "data/data_source.h"
#include "data/data_set.h"
#include "data/table_data_set.h"
#include "data/locks/table_locks.h"
#include "data/sql_helpers.h"
#include "data/tsql_query.h"

#include <QHash>

namespace tivra {

namespace {
// Locks by alias (upper case): every handle of the process shares the work areas.
QHash<QString, std::shared_ptr<TableLocks>> &areaLocks()
{
    static QHash<QString, std::shared_ptr<TableLocks>> locks;
    return locks;
}

QString tableOf(TDataSet *data)
{
    if (auto *table = qobject_cast<TDbfDataSet *>(data))
        return table->cTable();
    if (auto *query = qobject_cast<TSQLQuery *>(data))
        return query->cTableName();
    return {};
}
} // namespace

qint64 LockArea::recno() const
{
    if (!data || data->Eof())
        return 0;
    const int pos = data->FieldPos(QStringLiteral("sr_recno"));
    // FieldPos answers 0 or less when there is no sr_recno column.
    return pos > 0 ? data->FieldGet(pos).toLongLong() : data->RecNo();
}

bool LockArea::goToRecord(qint64 recno) const
{
    if (auto *table = qobject_cast<TDbfDataSet *>(data))
        return table->DbGoto(recno);
    if (auto *query = qobject_cast<TSQLQuery *>(data)) {
        // Refreshed first so that rows written since the query last read can be found by their
        // sr_recno.
        query->records().Refresh();
        return query->Seek(QStringLiteral("sr_recno"), recno, false);
    }
    if (!data || !data->GoTop())
        return false;
    // Any other dataset: walk to it.
    while (!data->Eof()) {
        if (this->recno() == recno)
            return true;
        // The walk stops when Skip moves no rows, so a dataset that cannot advance never loops
        // here.
        if (data->Skip(1) == 0)
            break;
    }
    return false;
}

TBQSADSDataSource &LockArea::writer() const
{
    auto *query = qobject_cast<TSQLQuery *>(data);
    return query && query->DataSource() ? *query->DataSource() : *source;
}

TableLocks &LockArea::locks() const
{
    auto &slot = areaLocks()[alias.toUpper()];
    // Rebuilt when the connection and table now map to another lock path, e.g. an alias reopened
    // on another database.
    if (!slot || slot->path() != tableLockPath(source->connection(), table))
        slot = std::make_shared<TableLocks>(source->connection(), table);
    return *slot;
}

LockArea lockArea(const QString &alias, TBQSADSDataSource *source)
{
    LockArea area;
    area.source = source ? source : MDATASOURCE();
    if (!area.source)
        return {};
    AliasRegistry &areas = area.source->workAreas();
    area.alias = alias.isEmpty() ? areas.selected() : alias;
    const auto open = areas.find(area.alias);
    if (!open || !open->dataSet())
        return {};
    area.data = open->dataSet();
    area.table = tableOf(area.data);
    // Falls back to the alias when the dataset names no table.
    if (area.table.isEmpty())
        area.table = area.alias;
    return area;
}

void releaseAreaLocks(const QString &alias) { areaLocks().remove(alias.toUpper()); }

} // namespace tivra
