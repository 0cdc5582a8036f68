#include "finance/decimal_text.h"

#include <QRegularExpression>

namespace tivra {

QString decimalText(const QString &digits, int decimals)
{
    static const QRegularExpression number(QStringLiteral("^(-?)([0-9]*)(?:[.,]([0-9]*))?$"));
    const QRegularExpressionMatch m = number.match(digits.trimmed());
    if (digits.trimmed().isEmpty() || !m.hasMatch())
        return {};
    const bool negative = !m.captured(1).isEmpty();
    QString whole = m.captured(2);
    QString fraction = m.captured(3);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    const bool roundUp = fraction.size() > decimals && fraction.at(decimals) >= QLatin1Char('5');
    fraction = fraction.left(decimals).leftJustified(decimals, QLatin1Char('0'));
    QString all = whole + fraction;
    if (roundUp) {
        qsizetype i = all.size() - 1;
        for (; i >= 0; --i) {
            if (all.at(i) == QLatin1Char('9')) {
                all[i] = QLatin1Char('0');
            } else {
                all[i] = QChar(all.at(i).unicode() + 1);
                break;
            }
        }
        if (i < 0)
            all.prepend(QLatin1Char('1'));
    }
    whole = all.left(all.size() - decimals);
    fraction = all.right(decimals);
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, QLatin1Char('.'));
    const bool zero = !all.contains(QRegularExpression(QStringLiteral("[1-9]")));
    QString out = (negative && !zero ? QStringLiteral("-") : QString()) + whole;
    if (decimals > 0)
        out += QLatin1Char(',') + fraction;
    return out;
}

} // namespace tivra
