/*
 * Reads a stored date value: NULL gives the empty date, a QDate passes as is, and anything else
 * parses its first ten characters as ISO.
 */
#include "data/db/stored_date.h"

namespace tivra {

QDate storedDate(const QVariant &stored)
{
    if (stored.isNull())
        return QDate();
    if (stored.typeId() == QMetaType::QDate)
        return stored.toDate();
    return QDate::fromString(stored.toString().left(10), Qt::ISODate);
}

} // namespace tivra
