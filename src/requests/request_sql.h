#pragma once
#include "data/db/bound_sql.h"

#include <QPair>

// The request windows' statements, with bound values. GUI thread only.
namespace tivra {

namespace requests_sql {

using bound_sql::containsPattern;
using bound_sql::flatRows;
using bound_sql::rows;
using bound_sql::run;
using bound_sql::value;

// Changes when anything is written to the database, by this connection or another: two equal
// marks mean a query would read the same rows again. On a server no two marks are equal.
QPair<qint64, qint64> changeMark(db::Connection &c);

} // namespace requests_sql
} // namespace tivra
