/*
 * Rounds by the ABNT rule on the shortest decimal text of a double, so the digits a user typed
 * decide a tie rather than the binary value. A round-up is made on that digit string, with a carry
 * through nines, and the string is then read back as a double. PAROUIMPAR is a plain remainder
 * test.
 */
#include "base/message_numbers.h"

#include <QLocale>
#include <QRegularExpression>
#include <QString>

#include <cmath>

namespace tivra {

namespace {

// Adds one to a string of decimal digits.
QString incremented(QString digits)
{
    // Carries from the right: "199" becomes "200", and a string of nines grows a digit, "999"
    // becomes "1000".
    int i = int(digits.size()) - 1;
    for (; i >= 0; --i) {
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = u'0';
    }
    return u'1' + digits;
}

} // namespace

double ROUNDABNT(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    decimals = qBound(0, decimals, 15);
    // The shortest text that reads back as the same double: the digits the user typed.
    const QString text = QString::number(std::fabs(value), 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf(u'.');
    const QString whole = point < 0 ? text : text.left(point);
    QString fraction = point < 0 ? QString() : text.mid(point + 1);
    fraction = fraction.leftJustified(decimals + 1, u'0');

    QString kept = whole + fraction.left(decimals);
    const int next = fraction[decimals].digitValue();
    const bool beyond = fraction.mid(decimals + 1).contains(QRegularExpression(QStringLiteral("[1-9]")));
    const int last = decimals > 0 ? fraction[decimals - 1].digitValue() : whole.back().digitValue();
    // Worked: 2.345 to 2 places gives kept "234", next 5, nothing beyond, last 4 even, so no
    // rounding. 2.355 has last 5, which is odd, and becomes "236".
    const bool up = next > 5 || (next == 5 && (last % 2 == 1 || beyond));
    if (up)
        kept = incremented(kept);
    // The point goes back before the last `decimals` digits, so a carry that lengthens kept still
    // places it right: 9.995 gives "999", rounds to "1000" and reads "10.00".
    const QString rounded = kept.left(kept.size() - decimals) + u'.' + kept.right(decimals);
    const double result = rounded.toDouble();
    return value < 0 ? -result : result;
}

// True for even numbers; a negative odd number leaves -1, so it answers false too.
bool PAROUIMPAR(long long number) { return number % 2 == 0; }

} // namespace tivra
