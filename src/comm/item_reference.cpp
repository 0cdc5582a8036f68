#include "comm/item_reference.h"

#include <algorithm>

namespace tivra {

QString ownItemPrefix(QStringView reference, const QDate &requestDate)
{
    const QStringView t = reference.trimmed();
    if (t.isEmpty())
        return {};
    // Digits only, read as they stand: a value is below 300 within its last few digits.
    bool digits = true;
    qint64 value = 0;
    for (const QChar c : t) {
        if (c < u'0' || c > u'9') {
            digits = false;
            break;
        }
        if (value < 1000)
            value = value * 10 + (c.unicode() - u'0');
    }
    if (digits && value < 300 && requestDate > QDate(2006, 4, 1))
        return t.right(3).toString().rightJustified(3, u'0');
    return t.toString();
}

bool namesOwnItem(QStringView prefix, QStringView sequence, QStringView itemNumber)
{
    // The key as ITEMSEQ + TVSITEM pads it, compared a character at a time.
    const auto at = [](QStringView field, qsizetype i) { return i < field.size() ? field.at(i) : QChar(u' '); };
    const qsizetype n = std::min<qsizetype>(prefix.size(), 7);
    for (qsizetype i = 0; i < 3 && i < n; ++i)
        if (prefix.at(i) != at(sequence, i))
            return false;
    bool same = true;
    for (qsizetype i = 3; i < n && same; ++i)
        same = prefix.at(i) == at(itemNumber, i - 3);
    if (same)
        return true;
    for (const QChar c : itemNumber)
        if (c != u' ')
            return false;
    return true;
}

} // namespace tivra
