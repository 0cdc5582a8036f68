#pragma once
#include "comm/stock/stock_connection.h"

namespace tivra {
namespace db {
class Connection;
}
namespace stock {

// Why a quantity cannot be reserved out of what is available, before anything is sent; empty
// when it can.
QString reserveRefusal(qint64 quantity, qint64 available);

// 002: reserves a quantity of one product for the logged-in store.
class StockReserve
{
public:
    explicit StockReserve(StockConnection &connection) : connection_(connection) {}

    // Done on "RESERVAOK"; refused with the guard's text (nothing sent) or the server's reason;
    // in doubt when no reply came (the connection then counts as failed).
    Outcome run(const QString &store, const QString &ccdprod, const QString &codunid, qint64 quantity,
                qint64 available);

private:
    StockConnection &connection_;
};

// The cache row of the product after a reservation (its reserved quantity grows and it is
// marked) or a cancelled one (`quantity` negative, no mark); false when no row changed.
bool addReserved(db::Connection &connection, const QString &ccdprod, const QString &codunid, qint64 quantity,
                 bool mark);

} // namespace stock
} // namespace tivra
