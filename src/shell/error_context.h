#pragma once
#include "base/error_log.h"

namespace tivra::db {
class Connection;
}

namespace tivra {

// What an error log says of this installation: its registered stores. Read straight from the
// database, never through a data source, so that a failure here shows no second error.
ErrorContext installationErrorContext(db::Connection &db);

} // namespace tivra
