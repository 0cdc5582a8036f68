/*
 * Converts numbers and dates to and from the program's text forms. numberToText rounds through
 * roundedText and pads the result, or fills the width with asterisks. Its short form works out how
 * many places the magnitude leaves out of fifteen digits and trims trailing zeros. textToNumber
 * reads a leading number with a fast path for ASCII text and a regular expression otherwise.
 * textToDate takes the first three digit runs as day, month and year.
 */
#include "base/xbase_format.h"

#include "base/error_object.h"

#include <QRegularExpression>
#include <QVarLengthArray>

#include <charconv>

#include <cmath>

namespace tivra {

QString numberToText(double number, int width, int decimals)
{
    // A number too large for a double (10^400) fits no width: asterisks, never "inf".
    if (!std::isfinite(number))
        return QString(width > 0 ? width : 10, QLatin1Char('*'));
    const QString text = roundedText(number, qMax(0, decimals));
    // Width 0 sets no limit and adds no padding; width 5 for 123456 gives "*****".
    if (width > 0 && text.size() > width)
        return QString(width, QLatin1Char('*'));
    return text.rightJustified(width, QLatin1Char(' '));
}

QString numberToText(double number, int decimals)
{
    if (decimals >= 0)
        return numberToText(number, 0, decimals);
    // Whole numbers below 10^15 skip the search for places: 42.0 gives "42".
    if (number == std::trunc(number) && std::fabs(number) < 1e15)
        return numberToText(number, 0, 0);
    // No more places than a double holds digits (15 in all), so that the error of a sum or a
    // product is not written out (3703703.673, not 3703703.6730000004).
    int places = 10;
    if (std::fabs(number) >= 1 && std::isfinite(number))
        places = qBound(0, 15 - (int(std::floor(std::log10(std::fabs(number)))) + 1), 10);
    QString text = numberToText(number, 0, places);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString unwritableNumber(double number)
{
    if (std::isnan(number))
        return QStringLiteral("Número indefinido (NaN) não pode ser escrito");
    if (std::isinf(number))
        return QStringLiteral("Número infinito não pode ser escrito");
    return {};
}

void checkWritable(double number, const QString &function)
{
    if (!std::isfinite(number))
        throw ProgramError(GERAERROR(0, unwritableNumber(number), function));
}

namespace {

bool asciiSpace(QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
bool asciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The reading below for plain ASCII text, without a match object and its strings (imports read
// numbers by the million); false for other text, which the expression reads.
bool asciiNumber(const QString &text, int *decimals, double &value)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && asciiSpace(text.at(i)))
        ++i;
    bool negative = false;
    // The sign is kept apart and applied at the end; only the digits and the point go to
    // from_chars.
    if (i < n && (text.at(i) == u'-' || text.at(i) == u'+'))
        negative = text.at(i++) == u'-';
    QVarLengthArray<char, 64> digits;
    const qsizetype wholeFrom = i;
    while (i < n && asciiDigit(text.at(i)))
        digits.append(char(text.at(i++).unicode()));
    const bool whole = i > wholeFrom;
    qsizetype fraction = 0;
    if (i < n && text.at(i) == u'.') {
        // ".5" becomes the digits "0.5".
        if (!whole)
            digits.append('0');
        digits.append('.');
        for (++i; i < n && asciiDigit(text.at(i)); ++i, ++fraction)
            digits.append(char(text.at(i).unicode()));
    }
    if (decimals)
        *decimals = int(fraction);
    // Text with no digits, such as "  -" or "abc", answers 0 with decimals 0.
    if (!whole && fraction == 0) {
        value = 0.0;
        return true;
    }
    const char *end = digits.constData() + digits.size();
    const auto [stop, ec] = std::from_chars(digits.constData(), end, value);
    if (ec != std::errc() || stop != end)
        return false; // beyond a double: the general conversion decides
    if (negative)
        value = -value;
    return true;
}

} // namespace

double textToNumber(const QString &text, int *decimals)
{
    // The regular expression runs only for non-ASCII text or for digits that from_chars could not
    // convert.
    if (double quick = 0; asciiNumber(text, decimals, quick))
        return quick;
    static const QRegularExpression re(QStringLiteral("^\\s*([-+]?)(\\d*)(?:\\.(\\d*))?"));
    const QRegularExpressionMatch m = re.match(text);
    const QString whole = m.captured(2);
    const QString fraction = m.captured(3);
    if (decimals)
        *decimals = int(fraction.size());
    if (whole.isEmpty() && fraction.isEmpty())
        return 0.0;
    const QString digits = (whole.isEmpty() ? QStringLiteral("0") : whole) + QLatin1Char('.') + fraction;
    const double value = digits.toDouble();
    return m.captured(1) == QLatin1String("-") ? -value : value;
}

QString dateToText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("  /  /    ");
}

int fullYear(int year)
{
    if (year >= 100)
        return year;
    // Years 0 to 19 map to 2000 to 2019 and 20 to 99 map to 1920 to 1999: 05 gives 2005, 85 gives
    // 1985.
    return year < 20 ? 2000 + year : 1900 + year;
}

QDate textToDate(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    QList<int> parts;
    QList<qsizetype> lengths;
    // The order is day, month, year, and digit runs after the third are never read.
    for (auto it = digits.globalMatch(text); it.hasNext() && parts.size() < 3;) {
        const QString piece = it.next().captured();
        parts.append(piece.toInt());
        lengths.append(piece.size());
    }
    if (parts.size() < 3)
        return {};
    // The year is widened only when it was written with one or two digits, so "0099" stays year
    // 99.
    const int year = lengths.at(2) <= 2 ? fullYear(parts.at(2)) : parts.at(2);
    // An impossible day or month yields an invalid QDate, which is the empty date.
    return QDate(year, parts.at(1), parts.at(0));
}

} // namespace tivra
