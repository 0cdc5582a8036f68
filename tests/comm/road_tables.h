#pragma once
#include "data/db/database.h"
#include "temp_install.h"

#include <gtest/gtest.h>

namespace tivra::test {

// A throw-away installation's database with every local table, for tests of what writes them.
class LocalTablesTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void sql(const char *statement);
    // The same as a program before the one rule for field widths ran it: its values unjudged,
    // as an older file may hold them.
    void olderSql(const char *statement);
    // The first column of the first row; "<none>" without rows.
    QString value(const char *query);
    // Every column of a row but its record number, as stored.
    QVariantList storedRow(const QString &table, qint64 recno);
    // Every row of the tables a statement writes, record numbers included, for comparing two
    // moments.
    QString statementTables();

    TempInstall install;
    db::Connection c;
};

} // namespace tivra::test
