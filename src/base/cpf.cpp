/*
 * CHECKCPF reads nine digits at fixed mask positions. Each check digit is a weighted sum with
 * weights 1 to 9, taken modulo 11 and then modulo 10. The first uses digits 1 to 9; the second
 * uses digits 2 to 9 followed by the first check digit. The results are compared with the
 * characters at 12 and 13.
 */
#include "base/cpf.h"

namespace tivra {

namespace {

// These positions skip the '.' at 3 and 7 and the '-' at 11.
constexpr int kDigitPositions[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};

int digitAt(const QString &text, int position)
{
    const QChar c = text.at(position);
    return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : -1;
}

} // namespace

bool CHECKCPF(const QString &formatted)
{
    if (formatted.size() < 14)
        return false;
    int digits[10];
    for (int i = 0; i < 9; ++i) {
        digits[i] = digitAt(formatted, kDigitPositions[i]);
        if (digits[i] < 0)
            return false;
    }
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += digits[i] * (i + 1);
    // A remainder of 10 becomes 0. Example for 123456789: the sum is 285 and 285 % 11 = 10, so the
    // digit is 0; the second sum is 240 and 240 % 11 = 9, giving "-09".
    digits[9] = sum % 11 % 10;
    sum = 0;
    for (int i = 1; i < 10; ++i)
        sum += digits[i] * i;
    const int second = sum % 11 % 10;
    return digitAt(formatted, 12) == digits[9] && digitAt(formatted, 13) == second;
}

QString cpfFormatted(const QString &bare)
{
    if (bare.size() != 11)
        return bare;
    return bare.left(3) + u'.' + bare.mid(3, 3) + u'.' + bare.mid(6, 3) + u'-' + bare.mid(9, 2);
}

} // namespace tivra
