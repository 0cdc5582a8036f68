#include "base/decimal_round.h"

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace tivra {

namespace {

// Beyond any double's digits on either side of the point.
constexpr int kMostDecimals = 340;
constexpr int kSumDecimals = 20;
constexpr int kReadDecimals = 6;

// A number as its significant digits: digits × 10^scale. The first digit is '0' only for zero.
struct Digits
{
    const char *digits;
    int count;
    int scale;
    bool negative;
};

// A rounded number as decimal text, built on the stack: grids and imports round many numbers.
// Only a long decimal text needs more room than a double ever does.
struct Rounded
{
    char stack[1024];
    std::unique_ptr<char[]> heap;
    char *text = stack;
    int size = 0;
    bool negative = false;
    int units = 0;  // where the count of 10^-decimals starts in text
    bool zero = true;

    void reserve(std::size_t room)
    {
        if (room > sizeof stack) {
            heap = std::make_unique<char[]>(room);
            text = heap.get();
        }
    }
};

// The shortest digits of a finite double. `buffer` holds them.
Digits shortestDigits(double number, char (&buffer)[40])
{
    // Scientific shortest form: d[.ddd]e±xx, the fewest digits that read back as the number.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::scientific).ptr;
    char *p = buffer;
    Digits out{buffer, 0, 0, *p == '-'};
    if (out.negative)
        ++p;
    char *digits = buffer;
    for (; p < end && *p != 'e'; ++p)
        if (*p != '.')
            digits[out.count++] = *p;
    int exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+'), end, exponent);
    out.scale = exponent - out.count + 1;
    return out;
}

// The rounded count of 10^-decimals as digits (no leading zeros, "0" for none) from text[units]
// on, and whether the number is negative. Every rounding of this file comes here: the digits
// are cut at the wanted place and a first dropped digit of 5 or more carries up.
void roundDigits(const Digits &number, int decimals, Rounded &out)
{
    const char *digits = number.digits;
    const int count = number.count;
    // number = digits × 10^scale; the wanted count is number × 10^decimals.
    const int shift = number.scale + decimals;
    out.negative = number.negative;
    // Room in front for the sign and the zeros before the point.
    out.units = kMostDecimals + 4;
    char *u = out.text + out.units;
    int size = 0;
    if (digits[0] != '0') {
        if (shift >= 0) {
            std::copy(digits, digits + count, u);
            std::fill(u + count, u + count + shift, '0');
            size = count + shift;
        } else if (const int kept = count + shift; kept >= 0) {
            std::copy(digits, digits + kept, u);
            size = kept;
            if (digits[kept] >= '5') {
                int i = kept - 1;
                for (; i >= 0 && u[i] == '9'; --i)
                    u[i] = '0';
                if (i >= 0) {
                    ++u[i];
                } else {
                    --out.units; // a carry past the first digit
                    *--u = '1';
                    ++size;
                }
            }
        } // else the first dropped digit is a leading zero: below one half
    }
    out.zero = std::all_of(u, u + size, [](char c) { return c == '0'; });
    if (out.zero) {
        *u = '0';
        size = 1;
        out.negative = false;
    }
    out.size = out.units + size;
}

void roundDigits(double number, int decimals, Rounded &out)
{
    char buffer[40];
    roundDigits(shortestDigits(number, buffer), decimals, out);
}

// The rounded text in out.text[first, out.size); the same rules as roundedText.
template<typename Number>
int roundedString(const Number &number, int decimals, Rounded &out)
{
    decimals = std::clamp(decimals, -kMostDecimals, kMostDecimals);
    roundDigits(number, decimals, out);
    char *units = out.text + out.units;
    int size = out.size - out.units;
    if (decimals < 0 && !out.zero) {
        std::fill(out.text + out.size, out.text + out.size - decimals, '0');
        out.size -= decimals;
    } else if (decimals > 0) {
        if (size <= decimals) {
            const int pad = decimals + 1 - size;
            units -= pad;
            std::fill(units, units + pad, '0');
            size += pad;
        }
        // Open the point: move the whole part one place left.
        const int whole = size - decimals;
        std::copy(units, units + whole, units - 1);
        --units;
        units[whole] = '.';
    }
    if (out.negative)
        *--units = '-';
    return int(units - out.text);
}

Int128 unitsOf(double number, int decimals, bool &overflow)
{
    overflow = false;
    if (!std::isfinite(number)) {
        overflow = !std::isnan(number);
        return std::isnan(number) ? 0 : (number < 0 ? -1 : 1);
    }
    Rounded r;
    roundDigits(number, std::clamp(decimals, -kMostDecimals, kMostDecimals), r);
    if (r.size - r.units > 36) {
        overflow = true;
        return r.negative ? -1 : 1;
    }
    Int128 value = 0;
    for (int i = r.units; i < r.size; ++i)
        value = value * 10 + (r.text[i] - '0');
    return r.negative ? -value : value;
}

double readBack(const char *first, const char *last)
{
    double value = 0;
    std::from_chars(first, last, value);
    return value == 0 ? 0.0 : value;
}

} // namespace

QString roundedText(double number, int decimals)
{
    if (std::isnan(number))
        return QStringLiteral("nan");
    if (std::isinf(number))
        return number < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    Rounded r;
    const int first = roundedString(number, decimals, r);
    return QString::fromLatin1(r.text + first, r.size - first);
}

QString roundedDecimalText(QStringView decimal, int decimals)
{
    decimal = decimal.trimmed();
    qsizetype i = 0;
    const bool negative = i < decimal.size() && decimal[i] == u'-';
    if (negative)
        ++i;
    QVarLengthArray<char, 64> digits;
    const auto readDigits = [&] {
        const qsizetype first = i;
        for (; i < decimal.size() && decimal[i] >= u'0' && decimal[i] <= u'9'; ++i)
            if (!digits.empty() || decimal[i] != u'0')
                digits.push_back(char(decimal[i].unicode()));
        return int(i - first);
    };
    readDigits();
    int fraction = 0;
    if (i < decimal.size() && (decimal[i] == u'.' || decimal[i] == u',')) {
        ++i;
        fraction = readDigits();
    }
    if (decimal.isEmpty() || i < decimal.size())
        return {};
    if (digits.empty())
        digits.push_back('0');
    const Digits number{digits.data(), int(digits.size()), -fraction, negative};
    Rounded r;
    // Room for the sign and zeros in front, every digit, and the places padded or scaled behind.
    r.reserve(size_t(kMostDecimals) * 3 + 8 + digits.size());
    const int first = roundedString(number, decimals, r);
    return QString::fromLatin1(r.text + first, r.size - first);
}

double roundHalfAway(double number, int decimals)
{
    if (!std::isfinite(number))
        return number;
    // Quick answer, the same as the digits give: below 2^40 the scaled binary value lies within
    // 2^-10 of the scaled decimal digits, so away from a half both round to the same whole count,
    // and that count over an exact power of ten reads as the nearest double to the rounded digits.
    static constexpr double kPowers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
    if (decimals >= 0 && decimals <= 10) {
        const double scaled = std::fabs(number) * kPowers[decimals];
        const double fraction = scaled - std::floor(scaled);
        if (scaled < 0x1p40 && std::fabs(fraction - 0.5) > 0x1p-9) {
            const double rounded = std::round(scaled) / kPowers[decimals];
            return rounded == 0 ? 0.0 : std::copysign(rounded, number);
        }
    }
    Rounded r;
    const int first = roundedString(number, decimals, r);
    return readBack(r.text + first, r.text + r.size);
}

qint64 roundedUnits(double number, int decimals)
{
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    constexpr qint64 least = std::numeric_limits<qint64>::min();
    bool overflow = false;
    const Int128 units = unitsOf(number, decimals, overflow);
    if (overflow || units > most || units < least)
        return units < 0 ? least : most;
    return qint64(units);
}

void DecimalSum::add(double amount, qint64 times)
{
    binary_ += amount * double(times);
    bool overflow = false;
    const Int128 units = unitsOf(amount, kSumDecimals, overflow);
    Int128 product = 0;
    beyond_ = beyond_ || overflow || __builtin_mul_overflow(units, Int128(times), &product)
              || __builtin_add_overflow(units_, product, &units_);
}

double DecimalSum::value(int decimals) const
{
    decimals = std::clamp(decimals, 0, kReadDecimals);
    if (beyond_)
        return roundHalfAway(binary_, decimals);
    Int128 scale = 1;
    for (int i = decimals; i < kSumDecimals; ++i)
        scale *= 10;
    const bool negative = units_ < 0;
    const Int128 magnitude = negative ? -units_ : units_;
    Int128 whole = magnitude / scale;
    if ((magnitude % scale) * 2 >= scale)
        ++whole; // half away from zero
    std::string digits;
    do {
        digits.insert(digits.begin(), char('0' + int(whole % 10)));
        whole /= 10;
    } while (whole > 0);
    if (digits.size() <= size_t(decimals))
        digits.insert(0, size_t(decimals) + 1 - digits.size(), '0');
    digits.insert(digits.size() - size_t(decimals), 1, '.');
    if (negative)
        digits.insert(digits.begin(), '-');
    return readBack(digits.data(), digits.data() + digits.size());
}

} // namespace tivra
