#pragma once
#include "base/value.h"

#include <algorithm>
#include <cmath>

// The xBase operators on values. Each throws ExpressionError at `position` when the operand
// types do not go together.
namespace tivra::xbase {

// The decimals a division's result carries when it is written without a width.
constexpr int kDivisionDecimals = 2;

// kMaxTextLength (base/value.h) bounds every text an expression builds.
QString textTooLong(qint64 size);
// A number that does not fit where a whole number is wanted (a width, a count, days).
QString numberOutOfRange(double number);
// "Memória insuficiente": what a script or template asked for found no memory.
QString memoryExhausted();
// The number as a whole one within [low, high]; otherwise the error, thrown as ExpressionError at
// `position`, or as RuntimeError when `position` is 0 (the function's call adds its own).
qint64 wholeWithin(double number, qint64 low, qint64 high, int position = 0);
// Throws when a text of `size` characters would pass kMaxTextLength.
void checkTextLength(qint64 size, int position = 0);

// A text value made of `text` without a copy: a value takes a text only by copy, which costs two
// atomic counts of its characters' owners. The text is swapped into the value's own (a value
// made here, never a constant one).
inline Value textValue(QString &&text)
{
    Value v{QString()};
    const_cast<QString &>(v.textRef()).swap(text);
    return v;
}
// Two texts in the order of their UTF-16 units, a shorter text first when it begins the longer
// (QString::compare's): -1, 0 or 1.
inline int textOrder(QStringView x, QStringView y)
{
    const qsizetype n = std::min(x.size(), y.size());
    if (n > 16) { // long texts: Qt's vectorised comparison
        const int order = x.compare(y);
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    const QChar *p = x.constData(), *q = y.constData();
    for (qsizetype i = 0; i < n; ++i)
        if (p[i] != q[i])
            return p[i].unicode() < q[i].unicode() ? -1 : 1;
    return x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0);
}
// The text of a text value, which then holds nil; an empty text for any other value.
inline QString takeText(Value &v)
{
    QString s;
    if (v.isText()) {
        const_cast<QString &>(v.textRef()).swap(s);
        v = Value();
    }
    return s;
}

Value add(const Value &a, const Value &b, int position);
// a := a + b where both are texts: b added where a lies (a text built up in a loop grows, it is
// not copied each time). False, with nothing changed, for any other pair.
bool addText(Value &a, const Value &b, int position);
Value subtract(const Value &a, const Value &b, int position);
Value multiply(const Value &a, const Value &b, int position);
// Division by zero answers 0, as the program's scripts have always had it.
Value divide(const Value &a, const Value &b, int position);
Value modulo(const Value &a, const Value &b, int position);
// x % y as modulo answers it: 0 for a zero divisor; whole numbers without fmod's cost.
inline double numberModulo(double x, double y)
{
    constexpr double kExact = 9007199254740992.0; // 2^53
    // Whole numbers of 32 bits, the loops' counters: divided as such, nothing else asked.
    if (x >= -2147483648.0 && x <= 2147483647.0 && y >= -2147483648.0 && y <= 2147483647.0) {
        const qint32 a = qint32(x), b = qint32(y);
        if (double(a) == x && double(b) == y && b != 0 && b != -1)
            return double(a % b);
    }
    if (y == 0)
        return 0;
    if (std::fabs(x) < kExact && std::fabs(y) < kExact) {
        const qint64 a = qint64(x), b = qint64(y);
        if (double(a) == x && double(b) == y) {
            // Numbers that fit in 32 bits divide several times faster so.
            if (a == qint32(a) && b == qint32(b) && b != -1)
                return double(qint32(a) % qint32(b));
            return double(a % b);
        }
    }
    return std::fmod(x, y);
}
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
