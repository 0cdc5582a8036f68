#include "base/decimal_round.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace tivra {

namespace {

// Far beyond any double's digits on either side of the point.
constexpr int kMostDecimals = 400;
constexpr int kSumDecimals = 20;
constexpr int kReadDecimals = 6;

// The rounded count of 10^-decimals as decimal digits (no leading zeros, "0" for none) and
// whether the number is negative. `number` is finite.
void roundedDigits(double number, int decimals, std::string &units, bool &negative)
{
    char buffer[40];
    // Scientific shortest form: d[.ddd]e±xx, the fewest digits that read back as the number.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::scientific).ptr;
    const char *p = buffer;
    negative = *p == '-';
    if (negative)
        ++p;
    char digits[20];
    int count = 0;
    for (; p < end && *p != 'e'; ++p)
        if (*p != '.')
            digits[count++] = *p;
    int exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+'), end, exponent);

    // number = digits × 10^(exponent - count + 1); the wanted count is number × 10^decimals.
    const int shift = exponent - count + 1 + decimals;
    units.clear();
    if (digits[0] == '0') {
        units = "0";
    } else if (shift >= 0) {
        units.assign(digits, count);
        units.append(size_t(shift), '0');
    } else {
        const int kept = count + shift;
        if (kept < 0) {
            units = "0"; // the first dropped digit is a leading zero: below one half
        } else {
            units.assign(digits, kept);
            if (digits[kept] >= '5') {
                int i = kept - 1;
                for (; i >= 0 && units[size_t(i)] == '9'; --i)
                    units[size_t(i)] = '0';
                if (i >= 0)
                    ++units[size_t(i)];
                else
                    units.insert(units.begin(), '1');
            }
            if (units.empty())
                units = "0";
        }
    }
    if (units == "0")
        negative = false;
}

// The rounded text as bytes; the same rules as roundedText.
std::string roundedString(double number, int decimals)
{
    if (std::isnan(number))
        return "nan";
    if (std::isinf(number))
        return number < 0 ? "-inf" : "inf";
    decimals = std::clamp(decimals, -kMostDecimals, kMostDecimals);
    std::string units;
    bool negative = false;
    roundedDigits(number, decimals, units, negative);
    std::string text;
    text.reserve(units.size() + size_t(std::abs(decimals)) + 3);
    if (negative)
        text += '-';
    if (decimals <= 0) {
        text += units;
        if (units != "0")
            text.append(size_t(-decimals), '0');
        return text;
    }
    if (units.size() <= size_t(decimals))
        units.insert(0, size_t(decimals) + 1 - units.size(), '0');
    text.append(units, 0, units.size() - size_t(decimals));
    text += '.';
    text.append(units, units.size() - size_t(decimals), std::string::npos);
    return text;
}

double readBack(const std::string &text)
{
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value == 0 ? 0.0 : value;
}

__int128 unitsOf(double number, int decimals, bool &overflow)
{
    overflow = false;
    if (!std::isfinite(number)) {
        overflow = !std::isnan(number);
        return std::isnan(number) ? 0 : (number < 0 ? -1 : 1);
    }
    std::string units;
    bool negative = false;
    roundedDigits(number, std::clamp(decimals, -kMostDecimals, kMostDecimals), units, negative);
    if (units.size() > 36) {
        overflow = true;
        return negative ? -1 : 1;
    }
    __int128 value = 0;
    for (const char c : units)
        value = value * 10 + (c - '0');
    return negative ? -value : value;
}

} // namespace

QString roundedText(double number, int decimals)
{
    return QString::fromLatin1(roundedString(number, decimals));
}

double roundHalfAway(double number, int decimals)
{
    if (!std::isfinite(number))
        return number;
    return readBack(roundedString(number, decimals));
}

qint64 roundedUnits(double number, int decimals)
{
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    constexpr qint64 least = std::numeric_limits<qint64>::min();
    bool overflow = false;
    const __int128 units = unitsOf(number, decimals, overflow);
    if (overflow || units > most || units < least)
        return units < 0 ? least : most;
    return qint64(units);
}

void DecimalSum::add(double amount, qint64 times)
{
    binary_ += amount * double(times);
    bool overflow = false;
    const __int128 units = unitsOf(amount, kSumDecimals, overflow);
    __int128 product = 0;
    beyond_ = beyond_ || overflow || __builtin_mul_overflow(units, __int128(times), &product)
              || __builtin_add_overflow(units_, product, &units_);
}

double DecimalSum::value(int decimals) const
{
    decimals = std::clamp(decimals, 0, kReadDecimals);
    if (beyond_)
        return roundHalfAway(binary_, decimals);
    __int128 scale = 1;
    for (int i = decimals; i < kSumDecimals; ++i)
        scale *= 10;
    const bool negative = units_ < 0;
    const __int128 magnitude = negative ? -units_ : units_;
    __int128 whole = magnitude / scale;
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
    return readBack(digits);
}

} // namespace tivra
