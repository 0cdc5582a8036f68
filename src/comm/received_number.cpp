#include "comm/received_number.h"

#include <QVarLengthArray>

#include <charconv>

namespace tivra {

namespace {

QChar charAt(QStringView text, qsizetype i) { return text.at(i); }
QChar charAt(QLatin1StringView text, qsizetype i) { return QChar(text.at(i)); }

// Shared by the texts of the layouts and the bytes of a line. The accepted characters are copied
// to a small buffer as ASCII and converted by std::from_chars (nearest double, no allocation).
template <typename View>
std::optional<double> parse(View text, QChar decimalSign, int *wholeDigits)
{
    const View t = text.trimmed();
    if (wholeDigits)
        *wholeDigits = 0;
    if (t.isEmpty())
        return 0.0;
    QVarLengthArray<char, 64> digits;
    qsizetype i = 0;
    const QChar first = charAt(t, 0);
    if (first == u'-' || first == u'+') {
        if (first == u'-')
            digits.append('-');
        ++i;
    }
    bool point = false, anyDigit = false;
    int whole = 0;
    for (; i < t.size(); ++i) {
        const QChar c = charAt(t, i);
        if (c >= u'0' && c <= u'9') {
            digits.append(char(c.unicode()));
            anyDigit = true;
            if (!point && (whole > 0 || c != u'0'))
                ++whole;
        } else if (c == decimalSign && !point) {
            digits.append('.');
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    // Only digits, a sign and a point are left: the conversion cannot meet an exponent or a
    // name, and gives the nearest double.
    double value = 0;
    const char *end = digits.constData() + digits.size();
    const auto [stop, ec] = std::from_chars(digits.constData(), end, value);
    if (ec != std::errc() || stop != end) {
        // Out of the range of a double: the general conversion decides, as it always did.
        bool ok = false;
        value = QString::fromLatin1(digits.constData(), digits.size()).toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (wholeDigits)
        *wholeDigits = whole;
    return value;
}

template <typename View>
QString fault(const QString &field, View text, int width, int decimals, QChar decimalSign)
{
    int whole = 0;
    if (!parse(text, decimalSign, &whole))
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

} // namespace

std::optional<double> receivedNumber(QStringView text, QChar decimalSign, int *wholeDigits)
{
    return parse(text, decimalSign, wholeDigits);
}

std::optional<double> receivedNumber(QLatin1StringView text, QChar decimalSign, int *wholeDigits)
{
    return parse(text, decimalSign, wholeDigits);
}

QString receivedNumberFault(const QString &field, QStringView text, int width, int decimals, QChar decimalSign)
{
    return fault(field, text, width, decimals, decimalSign);
}

QString receivedNumberFault(const QString &field, QLatin1StringView text, int width, int decimals, QChar decimalSign)
{
    return fault(field, text, width, decimals, decimalSign);
}

} // namespace tivra
