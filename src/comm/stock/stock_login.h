#pragma once
#include "comm/stock/stock_connection.h"

namespace tivra::stock {

// 004: logs the connection in as one store. The digest is md5hex(store + password trimmed and
// upper-cased + salt); neither the password nor the digest is ever logged.
class StockLogin
{
public:
    explicit StockLogin(StockConnection &connection) : connection_(connection) {}

    // The store code as the server takes it: the typed user as a number, six digits.
    static QString storeCode(const QString &typed);
    static QString digest(const QString &store, const QString &password, const QString &salt);

    // Done when the server said "SENHA OK"; refused with the server's reason (its text before
    // the first "/.") or in doubt when no reply came.
    Outcome run(const QString &store, const QString &password);

private:
    StockConnection &connection_;
};

} // namespace tivra::stock
