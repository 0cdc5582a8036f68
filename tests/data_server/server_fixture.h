#pragma once
#include "data/db/database.h"
#include "mariadb_peer.h"

#include <gtest/gtest.h>

namespace tivra::test {

// Settings of a fresh empty database on the peer shared by the program's tests.
inline db::ServerSettings freshServerDatabase()
{
    MariaDbPeer &peer = MariaDbPeer::shared();
    db::ServerSettings s;
    if (!peer.ok())
        return s;
    s.host = peer.host();
    s.port = peer.port();
    s.database = peer.freshDatabase();
    s.user = QStringLiteral("tivra");
    s.password = QStringLiteral("segredo");
    return s;
}

// Every row of a table in record order, each value as stored.
inline QList<QVariantList> tableRows(db::Connection &c, const QString &table)
{
    QList<QVariantList> out;
    db::Statement st(c, QStringLiteral("SELECT * FROM %1 ORDER BY sr_recno").arg(table));
    EXPECT_TRUE(st.ok()) << c.lastError().message.toStdString();
    while (st.step() == db::Statement::Step::Row) {
        QVariantList row;
        for (int i = 0; i < st.columnCount(); ++i)
            row << st.value(i);
        out << row;
    }
    return out;
}

} // namespace tivra::test
