/*
 * Checks an NF-e access key and gives the reason when it fails; isNfeKey only asks whether
 * nfeKeyFault is empty.
 */
#include "finance/nfe_key_format.h"

#include "base/nfe_key.h"
#include "finance/text_masks.h"

namespace tivra {

bool isNfeKey(const QString &key)
{
    return nfeKeyFault(key).isEmpty();
}

QString nfeKeyFault(const QString &key)
{
    if (key.size() != 44)
        return QStringLiteral("tem ") + QString::number(key.size()) + QStringLiteral(" caracteres; uma chave tem 44");
    for (qsizetype i = 0; i < key.size(); ++i) {
        const QChar c = key.at(i);
        // Zero-based 6 to 17 are the twelve CNPJ base characters, and only upper-case ASCII
        // letters pass there; the unicode() < 128 test keeps non-ASCII digits out.
        const bool letterAllowed = i >= 6 && i < 18; // the CNPJ's base characters
        if (!(c.isDigit() && c.unicode() < 128) && !(letterAllowed && c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            return QStringLiteral("tem caracteres que uma chave não admite");
    }
    // The last character is compared with the digit computed over the first 43.
    const QString digit = NFEMODULO11(key.left(43));
    if (digit != key.right(1))
        return QStringLiteral("não confere: o dígito verificador calculado é ") + digit;
    return {};
}

QString nfeKeyMasked(const QString &key)
{
    return maskText(key, QStringLiteral("9999 9999 9999 9999 9999 9999 9999 9999 9999 9999 9999"));
}

} // namespace tivra
