#pragma once
#include <QDate>
#include <QVariant>

// A D column's value as a statement answers it: ISO text "yyyy-mm-dd" (a time after it is
// ignored), NULL for the empty date, or already a date. Anything else is the empty date.
namespace tivra {

QDate storedDate(const QVariant &stored);

} // namespace tivra
