#pragma once
#include "data/db/connection.h"
#include "data/work_area.h"

namespace tivra {

// What every handle of one data source shares: the connection, the open work areas and the
// last inserted record number. GUI thread only.
struct DataSession
{
    db::Connection connection;
    AliasRegistry areas;
    qint64 insertId = 0;
};

} // namespace tivra
