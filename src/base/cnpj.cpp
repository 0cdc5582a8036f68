/*
 * CHECKCGC reads the twelve base characters at fixed mask positions, upper-cased so letters of
 * either case count. It derives the first check digit from them, derives the second from them plus
 * the first, and compares both with the last two characters. cnpjValid strips the mask characters
 * and formats the bare text again before checking.
 */
#include "base/cnpj.h"

namespace tivra {

namespace {

// These positions skip the mask's '.' at 2 and 6, '/' at 10 and '-' at 15; the check digits are at
// 16 and 17.
constexpr int kBasePositions[12] = {0, 1, 3, 4, 5, 7, 8, 9, 11, 12, 13, 14};

// The weight of a base character: its code minus 48 ("0" is 0, "A" is 17); -1 when the
// character may not stand there.
int characterValue(QChar c)
{
    if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'))
        return c.unicode() - 48;
    return -1;
}

int checkDigit(const int *values, int count)
{
    static constexpr int kWeights[13] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    // The weights are taken from the end of the table: 12 values use the last twelve and 13 use
    // all of them.
    const int *weights = kWeights + (13 - count);
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += values[i] * weights[i];
    const int digit = 11 - sum % 11;
    // A remainder of 0 or 1 gives 11 or 10, and both become 0.
    return digit >= 10 ? 0 : digit;
}

} // namespace

bool CHECKCGC(const QString &formatted)
{
    // Shorter text is refused before the reads at fixed positions could go past its end.
    if (formatted.size() < 18)
        return false;
    const QString text = formatted.toUpper();
    int values[13];
    for (int i = 0; i < 12; ++i) {
        values[i] = characterValue(text.at(kBasePositions[i]));
        if (values[i] < 0)
            return false;
    }
    values[12] = checkDigit(values, 12);
    const int second = checkDigit(values, 13);
    // The check characters must be the digit characters themselves, so a letter in either place
    // fails.
    return text.at(16) == QChar(u'0' + values[12]) && text.at(17) == QChar(u'0' + second);
}

QString cnpjFormatted(const QString &bare)
{
    if (bare.size() != 14)
        return bare;
    return bare.left(2) + u'.' + bare.mid(2, 3) + u'.' + bare.mid(5, 3) + u'/' + bare.mid(8, 4)
           + u'-' + bare.mid(12, 2);
}

bool cnpjValid(const QString &text)
{
    QString bare;
    for (QChar c : text)
        if (c != u'.' && c != u'/' && c != u'-' && c != u' ')
            bare += c;
    return bare.size() == 14 && CHECKCGC(cnpjFormatted(bare));
}

} // namespace tivra
