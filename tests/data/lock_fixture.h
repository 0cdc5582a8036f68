#pragma once
#include "base/services.h"
#include "child_station.h"
#include "data_fixture.h"
#include "dialog_script.h"

#include "base/application.h"
#include "data/data_source.h"
#include "data/data_set.h"
#include "data/locks/lock_retry.h"
#include "data/sql_helpers.h"
#include "data/table_data_set.h"

#include <functional>
#include <memory>

namespace tivra::test {

// Opens a table of the data source as the selected work area.
inline std::unique_ptr<TDbfDataSet> openTableArea(TBQSADSDataSource &ds, const QString &alias,
                                                  const QString &table)
{
    auto cursor = std::make_unique<TDbfDataSet>(&ds, table, alias);
    cursor->Open();
    ds.workAreas().select(alias);
    return cursor;
}

// The main data source on a fresh database, lock pauses counted instead of waited.
class LockFixture : public DataFixture
{
protected:
    void SetUp() override
    {
        DataFixture::SetUp();
        services().mainDataSource = &ds;
        services().tests.lockPause = [this](int) {
            ++pauses;
            if (onPause)
                onPause(pauses);
        };
    }
    void TearDown() override
    {
        services().tests.lockPause = nullptr;
        services().mainDataSource = nullptr;
    }
    QVariant value(const QString &sql) { return ds.QueryValue(sql); }

    TApplication app{dir.path()};
    int pauses = 0;
    std::function<void(int)> onPause;
};

// Another station: this test program run again as a child that works on the same database
// (see lock_child.cpp).
class Station : public ChildStation
{
public:
    Station(const QString &mode, const QString &database, const QStringList &args = {})
        : ChildStation(QStringLiteral("LockChild.Run"), {{QStringLiteral("TIVRA_LOCK_CHILD"), mode},
                                                          {QStringLiteral("TIVRA_LOCK_DB"), database},
                                                          {QStringLiteral("TIVRA_LOCK_ARGS"), args.join(u',')}})
    {
    }
};

} // namespace tivra::test
