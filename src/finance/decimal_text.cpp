/*
 * Turns rounded decimal digits into Brazilian notation: the point becomes a comma, then thousands
 * points go in leftward from the whole part.
 */
#include "finance/decimal_text.h"

#include "base/decimal_round.h"

namespace tivra {

QString decimalText(const QString &digits, int decimals)
{
    QString text = roundedDecimalText(digits, decimals);
    if (text.isEmpty())
        return {};
    const qsizetype point = text.indexOf(u'.');
    if (point >= 0)
        text[point] = u',';
    const qsizetype whole = point >= 0 ? point : text.size();
    const qsizetype sign = text.startsWith(u'-') ? 1 : 0;
    // Stopping above the sign keeps "-205,00" from becoming "-.205,00".
    for (qsizetype at = whole - 3; at > sign; at -= 3)
        text.insert(at, u'.');
    return text;
}

} // namespace tivra
