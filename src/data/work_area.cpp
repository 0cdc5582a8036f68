/*
 * Keeps a session's work areas in a hash keyed by the upper-cased alias, each entry holding the
 * alias as given, its area number and a shared pointer to the area. Area numbers are found by
 * scanning the entries. close only forgets an entry, while closeAll also closes the datasets and
 * releases the locks.
 */
#include "data/work_area.h"

#include "data/data_set.h"
#include "data/locks/lock_area.h"

namespace tivra {

int WorkArea::FieldPos(const QString &name) const
{
    for (int i = 0; i < FCount(); ++i) {
        if (FieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int AliasRegistry::open(const QString &alias, std::shared_ptr<WorkArea> area, int number)
{
    // Reopening an alias first frees its old number; with areas 1 and 3 in use and number 0, the
    // loop picks 2.
    close(alias);
    if (number <= 0) {
        number = 1;
        while (areaInUse(number))
            ++number;
    } else if (areaInUse(number)) {
        // Only the registry entry of the other alias goes; its dataset is not closed here.
        close(aliasOf(number)); // the chosen area is closed when in use
    }
    areas_.insert(alias.toUpper(), Entry{alias, number, std::move(area)});
    return number;
}

void AliasRegistry::close(const QString &alias)
{
    areas_.remove(alias.toUpper());
}

int AliasRegistry::closeAll()
{
    // A dataset takes itself out of the registry as it closes: walk a copy.
    const QList<Entry> open = areas_.values();
    for (const Entry &e : open) {
        if (TDataSet *data = e.area ? e.area->dataSet() : nullptr)
            data->Close();
        releaseAreaLocks(e.alias); // as closing one area does
    }
    areas_.clear();
    selected_.clear();
    return int(open.size());
}

bool AliasRegistry::isOpen(const QString &alias) const
{
    return areas_.contains(alias.toUpper());
}

bool AliasRegistry::areaInUse(int number) const
{
    for (const Entry &e : areas_) {
        if (e.number == number)
            return true;
    }
    return false;
}

std::shared_ptr<WorkArea> AliasRegistry::find(const QString &alias) const
{
    const auto it = areas_.constFind(alias.toUpper());
    return it == areas_.constEnd() ? nullptr : it->area;
}

int AliasRegistry::numberOf(const QString &alias) const
{
    // Unlike find and isOpen, this trims the alias before the lookup.
    const auto it = areas_.constFind(alias.trimmed().toUpper());
    return it == areas_.constEnd() ? 0 : it->number;
}

QString AliasRegistry::aliasOf(int number) const
{
    for (const Entry &e : areas_) {
        if (e.number == number)
            return e.alias;
    }
    return QString();
}

} // namespace tivra
