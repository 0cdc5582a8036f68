#pragma once
#include "comm/import_file.h"

#include <functional>

namespace tivra::db {
class Connection;
}

// Imports an agenda file (.LST): 00 headers (each one replaces every item of its agenda), 02
// items, 03 pre-defined quantities of the installation's own stores, 04 supplier conditions
// and 05 quotation classes. The whole file is one transaction: a fault leaves the tables as
// they were and names the file and line.
namespace tivra {

struct AgendaImport
{
    // Told of an item whose product is not in the product table ("<code>-<unit>"); the item
    // is stored without description and brand.
    std::function<void(const QString &product)> productMissing;
    ImportProgress progress;
    // Told of every line skipped: one that ends before its key, and the items and quantities
    // that follow a header skipped so.
    ImportNote skipped;

    bool run(db::Connection &connection, const QString &lstPath, ImportError &error);
};

} // namespace tivra
