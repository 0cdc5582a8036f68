#include "comm/item_reference.h"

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

} // namespace tivra
