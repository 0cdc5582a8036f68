/*
 * Opens tivra.db in a temporary program folder for each structure test and makes the fixture's
 * checker add its alert texts to alerts. The helpers run scripts and read back single values or
 * columns from the same connection.
 */
#pragma once
#include "data/db/database.h"
#include "data/structure/chk_stru.h"
#include "temp_install.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace tivra::test {

// A program folder with an open database, a checker whose alerts are collected, and helpers
// that read the database back.
class StructureFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.open(dir.file(QStringLiteral("tivra.db"))));
        // Only the first text is kept; the second argument is ignored.
        chk.alert = [this](const QString &text, const QString &) { alerts << text; };
    }

    // An ASSERT inside a helper ends only the helper, so a failed script is reported but the test
    // body goes on.
    void exec(const QString &sql) { ASSERT_TRUE(db.execScript(sql)) << db.lastError().message.toStdString(); }

    QVariant scalar(const QString &sql)
    {
        db::Statement st(db, sql);
        EXPECT_TRUE(st.ok()) << db.lastError().message.toStdString();
        // A query that returns no row gives a null QVariant.
        return st.step() == db::Statement::Step::Row ? st.value(0) : QVariant();
    }

    QStringList column(const QString &sql)
    {
        QStringList out;
        db::Statement st(db, sql);
        EXPECT_TRUE(st.ok()) << db.lastError().message.toStdString();
        while (st.step() == db::Statement::Step::Row)
            out << st.value(0).toString();
        return out;
    }

    // SQLite's schema_version changes with every schema change, so tests compare it to prove a
    // check ran no DDL.
    int schemaVersion() { return scalar(QStringLiteral("PRAGMA schema_version")).toInt(); }

    TempInstall dir;
    db::Connection db;
    TChkStru chk;
    QStringList alerts;
};

} // namespace tivra::test
