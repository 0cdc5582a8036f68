#pragma once
#include "data/data_source.h"
#include "temp_install.h"

#include <QList>
#include <gtest/gtest.h>

namespace tivra::test {

// A program folder with a connected data source whose error reports are kept for the test.
class DataFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ds.errorSink = [this](const DataError &e) { errors << e; };
        ASSERT_TRUE(ds.Connect(dir.file(QStringLiteral("tivra.db"))));
    }
    void exec(const QString &sql)
    {
        ASSERT_TRUE(ds.connection().execScript(sql)) << ds.GetError().toStdString();
    }

    TempInstall dir;
    TBQSADSDataSource ds;
    QList<DataError> errors;
};

} // namespace tivra::test
