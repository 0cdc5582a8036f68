#pragma once
#include "base/decimal_round.h"

#include <QDate>
#include <QString>

// How the program writes and reads numbers and dates as text: day/month/four-digit year,
// two-digit years in the century from 1920, numbers rounded half away from zero.
namespace tivra {

// The number rounded to `decimals` and right-aligned in `width`; a number that does not fit
// is `width` asterisks (ten without a width for one beyond a double's range).
QString numberToText(double number, int width, int decimals);
// The default written form, trimmed: `decimals` places when given (>= 0), else no decimals for
// a whole number and the shortest form (at most ten places, fifteen digits in all) for the others.
QString numberToText(double number, int decimals = -1);
// Infinity and NaN have no written form: the functions that write a number for a script or a
// template refuse them, naming themselves (`function`), instead of writing asterisks.
void checkWritable(double number, const QString &function);
// "Número infinito" or "Número indefinido (NaN)"; empty for a finite number.
QString unwritableNumber(double number);
// Leading numeric text, as Val(): blanks, sign, digits, point, digits; 0 when there is none.
// `decimals`, when given, receives the number of digits written after the point.
double textToNumber(const QString &text, int *decimals = nullptr);

// "dd/mm/yyyy"; the empty date is "  /  /    ".
QString dateToText(const QDate &date);
// "dd/mm/yyyy" or "dd/mm/yy" (any non-digit separates); the empty date when it is no date.
QDate textToDate(const QString &text);
// A two-digit year in the window that starts at 1920.
int fullYear(int year);

} // namespace tivra
