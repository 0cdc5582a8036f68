#pragma once
#include "base/value.h"

// The xBase operators on values. Each throws ExpressionError at `position` when the operand
// types do not go together.
namespace tivra::xbase {

// No text an expression builds grows past this many characters: a template arrives from
// outside, and SPACE(2000000000) must not take the memory.
constexpr qsizetype kMaxTextLength = 1 << 20;
QString textTooLong(qint64 size);
// A number that does not fit where a whole number is wanted (a width, a count, days).
QString numberOutOfRange(double number);
// The number as a whole one within [low, high]; otherwise the error, thrown as ExpressionError at
// `position`, or as RuntimeError when `position` is 0 (the function's call adds its own).
qint64 wholeWithin(double number, qint64 low, qint64 high, int position = 0);
// Throws when a text of `size` characters would pass kMaxTextLength.
void checkTextLength(qint64 size, int position = 0);

Value add(const Value &a, const Value &b, int position);
Value subtract(const Value &a, const Value &b, int position);
Value multiply(const Value &a, const Value &b, int position);
// Division by zero answers 0, as the program's scripts have always had it.
Value divide(const Value &a, const Value &b, int position);
Value modulo(const Value &a, const Value &b, int position);
Value power(const Value &a, const Value &b, int position);
Value negate(const Value &a, int position);

enum class Compare { Equal, Exact, NotEqual, Less, LessEqual, Greater, GreaterEqual };
// "=" on texts: the left begins with the right (an empty right always matches); "==" is exact.
// Mixed types are an error, except against nil, which equals only nil.
bool compare(const Value &a, const Value &b, Compare op, int position);
// "$": the left text occurs in the right one.
bool contains(const Value &a, const Value &b, int position);
// A logical operand; anything else is an error.
bool logical(const Value &a, int position);

// The xBase emptiness test (EMPTY()): nil, .F., 0, blank text, the empty date, no elements.
bool isEmpty(const Value &a);

} // namespace tivra::xbase
