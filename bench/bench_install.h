#pragma once
// The program folder a window runs in during a benchmark: its own copy of a database, and the
// event loop turned until the window has settled.
#include "base/application.h"
#include "bench_support.h"
#include "data/data_source.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

namespace tivra::bench {

struct Install
{
    QTemporaryDir dir;
    std::unique_ptr<TApplication> app;
    TBQSADSDataSource ds;

    explicit Install(const QString &database)
    {
        app = std::make_unique<TApplication>(dir.path());
        const QString file = dir.filePath(QStringLiteral("tivra.db"));
        copyDatabase(database, file);
        ds.Connect(file);
    }
};

inline void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace tivra::bench
