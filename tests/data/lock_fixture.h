#pragma once
#include "base/services.h"
#include "child_test.h"
#include "data_fixture.h"
#include "dialog_script.h"

#include "base/application.h"
#include "data/data_source.h"
#include "data/data_set.h"
#include "data/locks/lock_retry.h"
#include "data/sql_helpers.h"
#include "data/table_data_set.h"

#include <QProcess>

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
// (see lock_child.cpp) and speaks in lines starting with "@@ ".
class Station
{
public:
    Station(const QString &mode, const QString &database, const QStringList &args = {})
    {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        startChild(process_, QStringLiteral("LockChild.Run"),
                   {{QStringLiteral("TIVRA_LOCK_CHILD"), mode},
                    {QStringLiteral("TIVRA_LOCK_DB"), database},
                    {QStringLiteral("TIVRA_LOCK_ARGS"), args.join(u',')}});
    }
    ~Station()
    {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(10000))
            process_.kill();
    }
    // The next line the child said; empty when it said nothing within the time.
    QString read(int timeoutMs = 60000)
    {
        for (;;) {
            while (process_.canReadLine()) {
                const QString line = QString::fromUtf8(process_.readLine()).trimmed();
                if (line.startsWith(QStringLiteral("@@ ")))
                    return line.mid(3);
            }
            if (!process_.waitForReadyRead(timeoutMs))
                return {};
        }
    }
    void send(const QByteArray &line) { process_.write(line + '\n'); }

private:
    QProcess process_;
};

} // namespace tivra::test
