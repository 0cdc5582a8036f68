#include "comm/received_number.h"

namespace tivra {

std::optional<double> receivedNumber(QStringView text, QChar decimalSign, int *wholeDigits)
{
    const QStringView t = text.trimmed();
    if (wholeDigits)
        *wholeDigits = 0;
    if (t.isEmpty())
        return 0.0;
    QString digits;
    digits.reserve(t.size() + 1);
    qsizetype i = 0;
    if (t.front() == u'-' || t.front() == u'+') {
        digits += t.front();
        ++i;
    }
    bool point = false, anyDigit = false;
    int whole = 0;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c >= u'0' && c <= u'9') {
            digits += c;
            anyDigit = true;
            if (!point && (whole > 0 || c != u'0'))
                ++whole;
        } else if (c == decimalSign && !point) {
            digits += u'.';
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    // Only digits, a sign and a point are left: the conversion cannot meet an exponent or a
    // name, and gives the nearest double.
    bool ok = false;
    const double value = digits.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    if (wholeDigits)
        *wholeDigits = whole;
    return value;
}

QString receivedNumberFault(const QString &field, QStringView text, int width, int decimals, QChar decimalSign)
{
    int whole = 0;
    if (!receivedNumber(text, decimalSign, &whole))
        return QStringLiteral("O campo %1 traz \"%2\", que não é um número. Peça à central que envie o arquivo de novo.")
            .arg(field, text.trimmed().toString());
    const int room = width - (decimals > 0 ? decimals + 1 : 0);
    if (whole > room)
        return QStringLiteral("O campo %1 traz \"%2\", com mais de %3 dígitos na parte inteira. Peça à central que "
                              "envie o arquivo de novo.")
            .arg(field, text.trimmed().toString())
            .arg(room);
    return {};
}

} // namespace tivra
