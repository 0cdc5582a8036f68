#include "comm/received_number.h"

#include "base/decimal_round.h"

#include <QVarLengthArray>

#include <charconv>
#include <iterator>

namespace tivra {

namespace {

QChar charAt(QStringView text, qsizetype i) { return text.at(i); }
QChar charAt(QLatin1StringView text, qsizetype i) { return QChar(text.at(i)); }

// Shared by the texts of the layouts and the bytes of a line. A value of at most fifteen
// significant digits and 22 places is its digits over a power of ten, both exact in a double, so
// the one division gives the nearest double; any other is copied to a small buffer as ASCII and
// converted by std::from_chars (nearest double, no allocation).
// The text without the blanks around it, as trimmed() leaves it; the blanks that pad a column
// are passed over without a call.
template <typename View>
View withoutBlanks(View text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && charAt(text, from) == u' ')
        ++from;
    while (to > from && charAt(text, to - 1) == u' ')
        --to;
    const View t = text.sliced(from, to - from);
    return !t.isEmpty() && (charAt(t, 0).isSpace() || charAt(t, t.size() - 1).isSpace()) ? t.trimmed() : t;
}

template <typename View>
std::optional<double> parse(View text, QChar decimalSign, int *wholeDigits)
{
    const View t = withoutBlanks(text);
    if (wholeDigits)
        *wholeDigits = 0;
    if (t.isEmpty())
        return 0.0;
    qsizetype i = 0;
    const QChar first = charAt(t, 0);
    const bool negative = first == u'-';
    if (negative || first == u'+')
        ++i;
    const qsizetype from = i;
    bool point = false, anyDigit = false;
    int whole = 0, places = 0;
    constexpr quint64 kExact = quint64(1) << 53;
    quint64 mantissa = 0;
    bool exact = true;
    for (; i < t.size(); ++i) {
        const QChar c = charAt(t, i);
        if (c >= u'0' && c <= u'9') {
            const int digit = c.unicode() - u'0';
            anyDigit = true;
            if (!point && (whole > 0 || digit != 0))
                ++whole;
            if (point)
                ++places;
            if (mantissa < kExact / 10)
                mantissa = mantissa * 10 + quint64(digit);
            else
                exact = false;
        } else if (c == decimalSign && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    if (wholeDigits)
        *wholeDigits = whole;
    static constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (exact && places < int(std::size(kTens))) {
        const double value = double(mantissa) / kTens[places];
        return negative ? -value : value;
    }
    // Only digits, a sign and a point are left: the conversion cannot meet an exponent or a
    // name, and gives the nearest double.
    QVarLengthArray<char, 64> digits;
    if (negative)
        digits.append('-');
    for (i = from; i < t.size(); ++i) {
        const QChar c = charAt(t, i);
        digits.append(c == decimalSign ? '.' : char(c.unicode()));
    }
    double value = 0;
    const char *end = digits.constData() + digits.size();
    const auto [stop, ec] = std::from_chars(digits.constData(), end, value);
    if (ec != std::errc() || stop != end) {
        // Out of the range of a double: the general conversion decides, as it always did.
        bool ok = false;
        value = QString::fromLatin1(digits.constData(), digits.size()).toDouble(&ok);
        if (!ok) {
            if (wholeDigits)
                *wholeDigits = 0;
            return std::nullopt;
        }
    }
    return value;
}

// A double keeps every decimal of up to fifteen significant digits: a value with more, read
// to `decimals` places, may come back changed, and is compared digit by digit.
constexpr int kExactDigits = 15;

// Whether the value of the text (a number by parse()) keeps its digits to `decimals` places,
// a negative count for all of its own, once read into a double.
template <typename View>
bool keepsDigits(View text, QChar decimalSign, int decimals)
{
    QVarLengthArray<char16_t, 64> digits;
    const View t = text.trimmed();
    int places = -1;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = charAt(t, i);
        if (c == u'+')
            continue;
        if (c == decimalSign) {
            digits.append(u'.');
            places = 0;
        } else {
            digits.append(c.unicode());
            if (places >= 0 && c != u'-')
                ++places;
        }
    }
    if (decimals < 0)
        decimals = qMax(places, 0);
    const QStringView own(digits.constData(), digits.size());
    const std::optional<double> value = parse(t, decimalSign, nullptr);
    return value && roundedText(*value, decimals) == roundedDecimalText(own, decimals);
}

// Significant digits of a number's text up to `decimals` places (all of them for a negative
// count), as counted without reading it: leading zeros are not counted.
template <typename View>
int significantDigits(View text, QChar decimalSign, int decimals)
{
    int count = 0, places = 0;
    bool point = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = charAt(text, i);
        if (c == decimalSign) {
            point = true;
        } else if (c >= u'0' && c <= u'9') {
            if (point && decimals >= 0 && ++places > decimals)
                break;
            if (count > 0 || c != u'0')
                ++count;
        }
    }
    return count;
}

// The usual field, checked without working out its value: blanks, a sign, digits with at most
// one decimal sign, blanks; short enough for parse() to read it, its whole part within `room`,
// and few enough digits for a double to keep them all.
template <typename View>
bool plainNumber(View text, QChar decimalSign, int room, int decimals)
{
    qsizetype i = 0, end = text.size();
    while (i < end && charAt(text, i) == u' ')
        ++i;
    while (end > i && charAt(text, end - 1) == u' ')
        --end;
    if (i == end)
        return true; // a blank field reads as 0
    if (end - i > 22)
        return false;
    if (charAt(text, i) == u'-' || charAt(text, i) == u'+')
        ++i;
    bool point = false, digit = false;
    int whole = 0;
    for (; i < end; ++i) {
        const QChar c = charAt(text, i);
        if (c >= u'0' && c <= u'9') {
            digit = true;
            if (!point && (whole > 0 || c != u'0'))
                ++whole;
        } else if (c == decimalSign && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit && whole <= room && (whole + decimals <= kExactDigits || significantDigits(text, decimalSign, decimals) <= kExactDigits);
}

template <typename View>
QString fault(const QString &field, View text, int width, int decimals, QChar decimalSign)
{
    if (plainNumber(text, decimalSign, width - (decimals > 0 ? decimals + 1 : 0), qMax(decimals, 0)))
        return {};
    int whole = 0;
    if (!parse(text, decimalSign, &whole))
        return QStringLiteral("O campo %1 traz \"%2\", que não é um número. Peça à central que envie o arquivo de novo.")
            .arg(field, text.trimmed().toString());
    const int room = width - (decimals > 0 ? decimals + 1 : 0);
    if (whole > room)
        return QStringLiteral("O campo %1 traz \"%2\", com mais de %3 dígitos na parte inteira. Peça à central que "
                              "envie o arquivo de novo.")
            .arg(field, text.trimmed().toString())
            .arg(room);
    if (!keepsDigits(text, decimalSign, qMax(decimals, 0)))
        return QStringLiteral("O campo %1 traz \"%2\", com mais algarismos do que o programa guarda sem alterar o valor; "
                              "nada foi gravado.")
            .arg(field, text.trimmed().toString());
    return {};
}

} // namespace

std::optional<double> receivedNumber(QStringView text, QChar decimalSign, int *wholeDigits)
{
    return parse(text, decimalSign, wholeDigits);
}

std::optional<double> receivedNumber(QLatin1StringView text, QChar decimalSign, int *wholeDigits)
{
    return parse(text, decimalSign, wholeDigits);
}

bool receivedNumberKept(QStringView text, QChar decimalSign)
{
    return significantDigits(text, decimalSign, -1) <= kExactDigits || keepsDigits(text, decimalSign, -1);
}

QString receivedNumberFault(const QString &field, QStringView text, int width, int decimals, QChar decimalSign)
{
    return fault(field, text, width, decimals, decimalSign);
}

QString receivedNumberFault(const QString &field, QLatin1StringView text, int width, int decimals, QChar decimalSign)
{
    return fault(field, text, width, decimals, decimalSign);
}

} // namespace tivra
