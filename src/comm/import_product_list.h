#pragma once
#include "comm/import_file.h"

namespace tivra::db {
class Connection;
}

// Imports a product list file (.LST): 01 records into the product table, 03 into the brands.
// The whole file is one transaction: a fault leaves both tables as they were and names the
// file and line. A product line without a dash in its key is skipped, as are unknown records;
// a line that ends before its key is skipped and told to `skipped`.
namespace tivra {

bool importProductList(db::Connection &connection, const QString &lstPath, ImportError &error,
                       const ImportProgress &progress = {}, const ImportNote &skipped = {});

} // namespace tivra
