#pragma once
#include "data/db/database.h"
#include "data/db/fit_guard.h"

#include <gtest/gtest.h>

namespace tivra::test {

// Runs statements on a database file as a program from before the one rule for field widths
// did: values wider than their fields are kept, as an older file may hold them. Only for test
// programs that link the data library; the caller's own connection must hold no write lock.
inline void writeAsOlderProgram(const QString &file, const QString &statements)
{
    db::Connection older;
    ASSERT_TRUE(older.open(file)) << older.lastError().message.toStdString();
    older.fitGuard()->detach();
    EXPECT_TRUE(older.execScript(statements)) << older.lastError().message.toStdString();
}

} // namespace tivra::test
