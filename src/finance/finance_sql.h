#pragma once
#include "data/db/bound_sql.h"

// The finance windows' reads and their one write, always with bound values.
namespace tivra {

namespace finance_sql {

using bound_sql::containsPattern;
using bound_sql::rows;
using bound_sql::run;
using bound_sql::value;

struct Store
{
    QString code;
    QString name;
};
// Every store in the order they were registered.
QList<Store> stores(db::Connection &c);

} // namespace finance_sql
} // namespace tivra
