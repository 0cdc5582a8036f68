/*
 * Implements the xBase operators and the limit checks declared in value_ops.h. Each operator picks
 * a case from the two operands' types and falls through to mismatch, which throws, when no case
 * fits. Text results pass checkTextLength before they are built. Day counts pass wholeWithin
 * before they are added to dates. Both helpers throw ExpressionError when given a position above 0
 * and RuntimeError otherwise.
 */
#include "xbase/value_ops.h"

#include "base/runtime_error.h"
#include "xbase/expression_error.h"

#include <algorithm>
#include <cmath>

namespace tivra::xbase {

namespace {

QString typeName(const Value &v)
{
    return QString(v.typeLetter());
}

// Marked noreturn so the operators can end on this call without a return value; the message names
// the operator and both type letters.
[[noreturn]] void mismatch(const char *op, const Value &a, const Value &b, int position)
{
    throw ExpressionError(QStringLiteral("Tipos incompatíveis em ") + QString::fromUtf8(op) + u' ' +
                              typeName(a) + u'/' + typeName(b),
                          position);
}

// Both operands without decimals (-1) keep the sum without decimals; otherwise the larger count
// wins, e.g. 2 and -1 give 2, and 1 and 3 give 3.
int sumDecimals(const Value &a, const Value &b)
{
    return a.decimals() < 0 && b.decimals() < 0 ? -1 : std::max(a.decimals(), b.decimals());
}

bool isDateLike(const Value &v)
{
    return v.isDate() || v.isTimestamp();
}

// Days added to a date: far beyond any calendar, but never undefined.
constexpr qint64 kMostDays = 100'000'000;

} // namespace

QString textTooLong(qint64 size)
{
    return QStringLiteral("Texto longo demais: ") + QString::number(size) + QStringLiteral(" caracteres (o limite é ") +
           QString::number(kMaxTextLength) + u')';
}

QString memoryExhausted()
{
    return QStringLiteral("Memória insuficiente para o que foi pedido");
}

QString numberOutOfRange(double number)
{
    return QStringLiteral("Número fora do limite: ") + QString::number(number);
}

// NaN and infinities fail isfinite, so they are reported as out of range. An accepted number is
// truncated toward zero by the cast, e.g. 2.9 gives 2 and -2.9 gives -2.
qint64 wholeWithin(double number, qint64 low, qint64 high, int position)
{
    if (std::isfinite(number) && number >= double(low) && number <= double(high))
        return qint64(number);
    if (position > 0)
        throw ExpressionError(numberOutOfRange(number), position);
    throw RuntimeError(numberOutOfRange(number));
}

// Sizes up to and including kMaxTextLength pass; qint64 keeps the sum of two text sizes from
// overflowing before the test.
void checkTextLength(qint64 size, int position)
{
    if (size <= kMaxTextLength)
        return;
    if (position > 0)
        throw ExpressionError(textTooLong(size), position);
    throw RuntimeError(textTooLong(size));
}

Value add(const Value &a, const Value &b, int position)
{
    if (a.isNumber() && b.isNumber())
        return Value(a.toNumber() + b.toNumber(), sumDecimals(a, b));
    if (a.isText() && b.isText()) {
        const QString &left = a.textRef(), &right = b.textRef();
        // Checked before the allocation, so a text that is too long throws without ever being
        // built.
        checkTextLength(left.size() + right.size(), position);
        // One allocation of the exact size: scripts add texts in their inner loops.
        QString sum(left.size() + right.size(), Qt::Uninitialized);
        std::copy_n(left.constData(), left.size(), sum.data());
        std::copy_n(right.constData(), right.size(), sum.data() + left.size());
        return textValue(std::move(sum));
    }
    // A date or timestamp plus days, in either order; the days are bounded by kMostDays so addDays
    // always gets a bounded count.
    if (isDateLike(a) && b.isNumber())
        return Value(a.toDate().addDays(wholeWithin(b.toNumber(), -kMostDays, kMostDays, position)));
    if (a.isNumber() && isDateLike(b))
        return Value(b.toDate().addDays(wholeWithin(a.toNumber(), -kMostDays, kMostDays, position)));
    mismatch("+", a, b, position);
}

bool addText(Value &a, const Value &b, int position)
{
    // A value added to itself is refused, leaving the general add path to build a new text; a is
    // changed through its own text reference.
    if (!a.isText() || !b.isText() || &a == &b)
        return false;
    QString &left = const_cast<QString &>(a.textRef());
    const QString &right = b.textRef();
    checkTextLength(left.size() + right.size(), position);
    if (right.size() == 1) // a character at a time, the common loop: Qt's shorter way
        left.append(right.front());
    else
        left.append(right);
    return true;
}

Value subtract(const Value &a, const Value &b, int position)
{
    if (a.isNumber() && b.isNumber())
        return Value(a.toNumber() - b.toNumber(), sumDecimals(a, b));
    if (a.isText() && b.isText()) {
        // The result's length equals both sizes together, because trailing blanks are moved, not
        // dropped.
        checkTextLength(a.size() + b.size(), position);
        // The left's trailing blanks go to the end of the whole.
        QString left = a.toText();
        qsizetype end = left.size();
        while (end > 0 && left.at(end - 1) == u' ')
            --end;
        const qsizetype blanks = left.size() - end;
        left.truncate(end);
        // "AB  " - "C" gives "ABC  ": the two blanks stripped from the left are appended after the
        // right.
        return Value(left + b.toText() + QString(blanks, u' '));
    }
    if (isDateLike(a) && b.isNumber())
        return Value(a.toDate().addDays(-wholeWithin(b.toNumber(), -kMostDays, kMostDays, position)));
    // Two dates give the days from b to a, e.g. 10 March minus 1 March is 9. An empty date on
    // either side gives 0 rather than a count.
    if (isDateLike(a) && isDateLike(b)) {
        if (a.toDate().isNull() || b.toDate().isNull())
            return Value(0);
        return Value(int(b.toDate().daysTo(a.toDate())));
    }
    mismatch("-", a, b, position);
}

Value multiply(const Value &a, const Value &b, int position)
{
    if (a.isNumber() && b.isNumber())
        return Value(a.toNumber() * b.toNumber());
    mismatch("*", a, b, position);
}

Value divide(const Value &a, const Value &b, int position)
{
    // A zero divisor answers 0 with no decimals; any other quotient carries kDivisionDecimals.
    if (a.isNumber() && b.isNumber())
        return b.toNumber() == 0 ? Value(0) : Value(a.toNumber() / b.toNumber(), kDivisionDecimals);
    mismatch("/", a, b, position);
}

Value modulo(const Value &a, const Value &b, int position)
{
    if (a.isNumber() && b.isNumber()) {
        if (b.toNumber() == 0)
            return Value(0);
        return Value(numberModulo(a.toNumber(), b.toNumber()));
    }
    mismatch("%", a, b, position);
}

Value power(const Value &a, const Value &b, int position)
{
    if (a.isNumber() && b.isNumber())
        return Value(std::pow(a.toNumber(), b.toNumber()));
    mismatch("^", a, b, position);
}

Value negate(const Value &a, int position)
{
    if (a.isNumber())
        return Value(-a.toNumber(), a.decimals());
    throw ExpressionError(QStringLiteral("Tipo incompatível em - ") + typeName(a), position);
}

// Every comparison resolves to an order of -1, 0 or 1 first, and the final switch maps op onto it.
// Texts under "=" and "!=" return early.
bool compare(const Value &a, const Value &b, Compare op, int position)
{
    // Nil only supports equality tests; an ordering such as nil < 1 throws through mismatch.
    if (a.isNil() || b.isNil()) {
        const bool same = a.isNil() && b.isNil();
        switch (op) {
        case Compare::Equal:
        case Compare::Exact:
            return same;
        case Compare::NotEqual:
            return !same;
        default:
            mismatch("comparação", a, b, position);
        }
    }
    int order = 0;
    if (a.isNumber() && b.isNumber()) {
        const double x = a.toNumber(), y = b.toNumber();
        order = x < y ? -1 : (x > y ? 1 : 0);
    } else if (a.isText() && b.isText()) {
        const QString &x = a.textRef(), &y = b.textRef();
        // Prefix match: "ABC" = "AB" is true and "AB" = "ABC" is false. Exact ("==") and the
        // orderings fall through to textOrder.
        if (op == Compare::Equal || op == Compare::NotEqual) {
            const bool equal = x.startsWith(y);
            return op == Compare::Equal ? equal : !equal;
        }
        order = textOrder(x, y);
    } else if (isDateLike(a) && isDateLike(b)) {
        const QDate x = a.toDate(), y = b.toDate();
        // The empty date comes before every date.
        if (x.isNull() || y.isNull())
            order = x.isNull() == y.isNull() ? 0 : (x.isNull() ? -1 : 1);
        else
            order = x < y ? -1 : (x > y ? 1 : 0);
    } else if (a.isLogical() && b.isLogical()) {
        // .F. orders before .T.: false minus true gives -1.
        order = int(a.toBool()) - int(b.toBool());
    } else {
        mismatch("comparação", a, b, position);
    }
    switch (op) {
    case Compare::Equal:
    case Compare::Exact:
        return order == 0;
    case Compare::NotEqual:
        return order != 0;
    case Compare::Less:
        return order < 0;
    case Compare::LessEqual:
        return order <= 0;
    case Compare::Greater:
        return order > 0;
    case Compare::GreaterEqual:
        return order >= 0;
    }
    return false;
}

bool contains(const Value &a, const Value &b, int position)
{
    // a is the text looked for and b the text searched, so "A" $ "CASA" is true.
    if (a.isText() && b.isText()) {
        // One character, the usual test of a set ("AEIOU"): looked for as a character.
        if (a.textRef().size() == 1)
            return b.textRef().contains(a.textRef().front());
        return b.textRef().contains(a.textRef());
    }
    mismatch("$", a, b, position);
}

bool logical(const Value &a, int position)
{
    if (a.isLogical())
        return a.toBool();
    throw ExpressionError(QStringLiteral("Valor lógico esperado, encontrado ") + typeName(a), position);
}

bool isEmpty(const Value &a)
{
    switch (a.type()) {
    case Value::Type::Nil:
        return true;
    case Value::Type::Logical:
        return !a.toBool();
    case Value::Type::Number:
        return a.toNumber() == 0;
    case Value::Type::Text:
        // A text of blanks alone counts as empty, e.g. "   ".
        return a.toText().trimmed().isEmpty();
    case Value::Type::Date:
        return a.toDate().isNull();
    case Value::Type::Timestamp:
        return a.toTimestamp().isNull();
    case Value::Type::Array:
    case Value::Type::Hash:
        return a.size() == 0;
    default:
        return false;
    }
}

} // namespace tivra::xbase
