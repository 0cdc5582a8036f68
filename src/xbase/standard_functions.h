#pragma once
#include "base/function_registry.h"

#include <QString>

#include <optional>

// The standard xBase functions every expression reaches (UPPER, SUBSTR, STR, DTOS, ...),
// whatever its context: they only compute on their arguments.
namespace tivra::xbase {

std::optional<Function> standardFunction(const QString &upperName);
QStringList standardFunctionNames();

// The same function for a caller whose argument list is its own and is thrown away after the
// call: it may take the texts out of the list, so a text only the list holds is cut in place
// rather than copied. Null for the functions that have no such form (the same answers).
using TakingFunction = Value (*)(Args &args);
TakingFunction takingStandardFunction(const QString &upperName);

// CHR, LEFT, RIGHT and SUBSTR on arguments held apart (nil for one not given), for script lines
// that call them without an argument list: the same answers and errors. The text is taken, so
// one nobody else holds is cut in place.
Value chr(const Value &code);
// CHR of a number already read.
Value chrOf(double code);
Value left(QString text, const Value &count);
Value right(QString text, const Value &count);
Value substr(QString text, const Value &start, const Value &count);

// The part of a text of `size` characters that LEFT, RIGHT and SUBSTR answer for whole-number
// arguments, as [from, end) (`count` below 0: SUBSTR without a count).
struct TextSpan
{
    qsizetype from, end;
};
// Inline: worked out for every cut in a script's inner loop.
inline TextSpan leftSpan(qsizetype size, int count)
{
    return {0, qMin(size, qsizetype(qMax(0, count)))};
}
inline TextSpan rightSpan(qsizetype size, int count)
{
    return {qBound(qsizetype(0), size - qMax(0, count), size), size};
}
inline TextSpan substrSpan(qsizetype size, int start, int count)
{
    qsizetype first = start < 0 ? size + start + 1 : start;
    if (first < 1)
        first = 1;
    const qsizetype from = qMin(first - 1, size);
    return {from, count < 0 ? size : qMin(size, from + count)};
}
// UPPER and LOWER of a text of ASCII characters alone, into `out` (one character and a text
// that does not change without an allocation); false, with nothing done, for any other text.
bool asciiCase(const QString &text, bool upper, Value &out);
// That part of the text: one character below 256 and the whole text without an allocation.
QString spanOf(const QString &text, TextSpan span);
// That part of a text taken from its holder: cut where it lies when nobody else holds it.
QString cutTo(QString &&text, TextSpan span);
// That part of a text, cut where it lies.
void cutHere(QString &text, TextSpan span);

} // namespace tivra::xbase
