#pragma once
#include <QString>

// Amounts received as text ("1205.5", "120.5000000000") shown without passing through binary
// floating point: rounded half away from zero on their own digits by the one rounding, with the Brazilian
// thousands point and decimal comma.
namespace tivra {

// "1205.5" with 2 places gives "1.205,50"; an empty or non-numeric text gives an empty text.
QString decimalText(const QString &digits, int decimals);

} // namespace tivra
