#include "finance/nfe_key_format.h"

#include "base/nfe_key.h"
#include "finance/text_masks.h"

namespace tivra {

bool isNfeKey(const QString &key)
{
    if (key.size() != 44)
        return false;
    for (qsizetype i = 0; i < key.size(); ++i) {
        const QChar c = key.at(i);
        const bool letterAllowed = i >= 6 && i < 18; // the CNPJ's base characters
        if (!(c.isDigit() && c.unicode() < 128) && !(letterAllowed && c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            return false;
    }
    return NFEMODULO11(key.left(43)) == key.right(1);
}

QString nfeKeyMasked(const QString &key)
{
    return maskText(key, QStringLiteral("9999 9999 9999 9999 9999 9999 9999 9999 9999 9999 9999"));
}

} // namespace tivra
