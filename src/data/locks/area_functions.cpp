/*
 * Work-area helpers that look an alias up, trimmed, in the main data source's registry, or use the
 * area lockArea() resolves as selected. Closing works in order: first the dataset, then the area's
 * cached locks, then the registry entry. Moves answer 0, a seek answers false and an order change
 * answers an empty string when no area or table is found.
 */
#include "data/locks/area_functions.h"

#include "data/data_source.h"
#include "data/data_set.h"
#include "data/table_data_set.h"
#include "data/locks/lock_area.h"
#include "data/sql_helpers.h"

namespace tivra {

namespace {
TDbfDataSet *selectedTable()
{
    // Null when no area is selected or its dataset is not a TDbfDataSet, a query for example.
    return qobject_cast<TDbfDataSet *>(lockArea().data);
}

std::shared_ptr<WorkArea> openArea(const QString &alias)
{
    TBQSADSDataSource *ds = MDATASOURCE();
    // Null without a data source or for a blank alias, so callers treat both like an alias that is
    // not open.
    return ds && !alias.trimmed().isEmpty() ? ds->workAreas().find(alias.trimmed()) : nullptr;
}
} // namespace

void CLOSEAREA(const QString &alias)
{
    const auto area = openArea(alias);
    if (!area)
        return;
    if (TDataSet *data = area->dataSet())
        data->Close();
    // Dropping the cached locks here means an area later reopened under this alias gets a new
    // TableLocks.
    releaseAreaLocks(alias.trimmed());
    MDATASOURCE()->workAreas().close(alias.trimmed());
}

void XCLOSEAREA(const QString &alias) { CLOSEAREA(alias); }

bool CLOSEPONTER()
{
    CLOSEAREA(QStringLiteral("PONT_"));
    return true;
}

int CSKIP(const QString &alias, int count)
{
    const auto area = openArea(alias);
    if (!area)
        return 0;
    if (TDataSet *data = area->dataSet())
        return data->Skip(count);
    // An area without a dataset reports the distance from its record numbers: e.g. at record 5,
    // landing on 8 answers 3.
    const int before = area->RecNo();
    area->Skip(count);
    return area->RecNo() - before;
}

int CGOTOP(const QString &alias)
{
    const auto area = openArea(alias);
    if (!area)
        return 0;
    area->GoTop();
    return area->RecNo();
}

bool NOVOSEEK(const QVariant &key, bool soft)
{
    TDbfDataSet *table = selectedTable();
    return table && table->Seek(key, soft);
}

QString XDBSETORDER(const QString &order)
{
    TDbfDataSet *table = selectedTable();
    return table ? table->OrdSetFocus(order) : QString();
}

} // namespace tivra
