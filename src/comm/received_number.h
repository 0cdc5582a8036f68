#pragma once
#include <QChar>
#include <QString>
#include <QStringView>

#include <optional>

// Numbers of the fixed-width files the central sends: blanks, an optional sign, digits with at
// most one decimal sign, blanks; an all-blank field is 0. Nothing else is a number: exponents,
// "nan", "inf", a comma where a point belongs, a doubled sign or a sign or point alone would
// otherwise slip through a general-purpose conversion and be stored as garbage.
namespace tivra {

// The value, or nothing when the text is no number. `wholeDigits`, when given, receives the
// count of digits before the decimal sign, leading zeros not counted.
std::optional<double> receivedNumber(QStringView text, QChar decimalSign = u'.', int *wholeDigits = nullptr);
// The same read from the bytes of a line, without making a string of them.
std::optional<double> receivedNumber(QLatin1StringView text, QChar decimalSign = u'.', int *wholeDigits = nullptr);

// Whether a number's text (one receivedNumber() reads) keeps every one of its digits in the
// value it reads: a double holds fifteen significant digits exactly, and more only by chance.
bool receivedNumberKept(QStringView text, QChar decimalSign = u'.');

// Empty when the text of a field of `width` columns with `decimals` places is a number whose
// whole part the field can hold (the digits are counted, so a value that fills its columns
// is never refused for rounding up) and whose digits to `decimals` places a double keeps;
// otherwise the message naming the field.
QString receivedNumberFault(const QString &field, QStringView text, int width, int decimals,
                            QChar decimalSign = u'.');
QString receivedNumberFault(const QString &field, QLatin1StringView text, int width, int decimals,
                            QChar decimalSign = u'.');

} // namespace tivra
