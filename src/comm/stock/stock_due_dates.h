#pragma once
#include "comm/stock/stock_connection.h"

#include <QDate>
#include <QList>

namespace tivra::stock {

// 025: the due dates of one product; a line whose first ten characters are no date is skipped.
// Empty on an error reply or when no whole reply came (lError).
QList<QDate> parseDueDates(const QString &reply);
QList<QDate> fetchDueDates(StockConnection &connection, const QString &ccdprod, const QString &codunid);

} // namespace tivra::stock
