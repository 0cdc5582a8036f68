/*
 * Asks the server for one product's due dates with command 025 and keeps each body line that
 * starts with a valid date.
 */
#include "comm/stock/stock_due_dates.h"

namespace tivra::stock {

QList<QDate> parseDueDates(const QString &reply)
{
    QList<QDate> dates;
    if (reply.contains(QLatin1String(".ERROR.")))
        return dates;
    for (const QString &line : bodyLines(reply)) {
        const QDate date = QDate::fromString(line.left(10), QStringLiteral("dd/MM/yyyy"));
        if (date.isValid())
            dates.append(date);
    }
    return dates;
}

QList<QDate> fetchDueDates(StockConnection &connection, const QString &ccdprod, const QString &codunid)
{
    // The code is padded to 7 characters and the unit to 3, so "12" goes as "12" followed by five
    // blanks.
    if (!connection.SendCMD(QStringLiteral("025 ") + ccdprod.leftJustified(7) + u',' + codunid.leftJustified(3)))
        return {};
    const QString reply = connection.Read();
    return connection.lError ? QList<QDate>() : parseDueDates(reply);
}

} // namespace tivra::stock
