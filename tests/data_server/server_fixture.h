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

} // namespace tivra::test
