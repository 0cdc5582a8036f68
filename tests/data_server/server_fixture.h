#pragma once
#include "data/catalogue/local_catalogue.h"
#include "data/db/database.h"
#include "data/structure/chk_stru.h"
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

// Opens `c` on a fresh database holding the installation's declared tables (declared in `chk`),
// made by the structure check as a first start makes them; false (and a failure) otherwise.
inline bool openCheckedServerDatabase(db::Connection &c, TChkStru &chk, db::ServerSettings *settings = nullptr)
{
    if (!MariaDbPeer::shared().ok()) {
        ADD_FAILURE() << MariaDbPeer::shared().error().toStdString();
        return false;
    }
    const db::ServerSettings server = freshServerDatabase();
    if (settings)
        *settings = server;
    if (!c.open(server)) {
        ADD_FAILURE() << c.lastError().message.toStdString();
        return false;
    }
    declareLocalTables(chk);
    chk.alert = [](const QString &text, const QString &) { ADD_FAILURE() << text.toStdString(); };
    return chk.CHKSTT(c);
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
