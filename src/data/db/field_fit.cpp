/*
 * Decides whether a value fits a declared column, and words the refusal when it does not.
 * fromDeclaredType parses a column type into a FieldFit, number precomputes a numeric field's
 * limits, and the fits methods judge doubles, 64-bit integers, QStrings and raw UTF-8 bytes
 * against it. describe, refusedValueText and fieldRefusal turn a FieldFit and the refused value
 * into the message that both backends show.
 */
#include "data/db/field_fit.h"

#include "base/cp1252.h"
#include "base/decimal_round.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tivra::db {

namespace {

// "CHAR(10)" -> 10; "NUMERIC(5,2)" -> 5 and 2. False when the type has no such numbers.
bool sizes(QStringView type, int &first, int &second)
{
    // Sizes come from the first pair of parentheses only: a '(' with no ')' after it means no
    // sizes, and anything after the ')' is ignored.
    const qsizetype open = type.indexOf(u'(');
    const qsizetype close = type.indexOf(u')', open + 1);
    if (open < 0 || close < 0)
        return false;
    const QStringView inside = type.mid(open + 1, close - open - 1);
    const qsizetype comma = inside.indexOf(u',');
    bool ok = false;
    first = (comma < 0 ? inside : inside.left(comma)).trimmed().toInt(&ok);
    if (!ok)
        return false;
    second = 0;
    if (comma >= 0)
        second = inside.mid(comma + 1).trimmed().toInt(&ok);
    // A width of zero or less, or a negative decimals count, counts as no size at all, so the type
    // becomes Free.
    return ok && first > 0 && second >= 0;
}

// The word must end the type or be followed by '(' or a blank, so CHARACTER is not taken for CHAR;
// case is ignored.
bool startsWith(QStringView type, QLatin1StringView word)
{
    return type.startsWith(word, Qt::CaseInsensitive)
           && (type.size() == word.size() || type.at(word.size()) == u'(' || type.at(word.size()) == u' ');
}

} // namespace

FieldFit FieldFit::number(int width, int decimals)
{
    FieldFit f;
    f.kind = Number;
    f.width = width;
    f.decimals = decimals;
    // Powers of ten as literals: exact where a double holds them, and no pow() per field.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10,
                                         1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21,
                                         1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28, 1e29, 1e30, 1e31, 1e32,
                                         1e33, 1e34, 1e35, 1e36, 1e37, 1e38, 1e39, 1e40};
    // Whole digits are max(width, decimals + 1) - decimals: number(5,2) gives 3 and a limit of
    // 1000, and number(2,3) gives 1 and a limit of 10.
    const int whole = std::max(width, decimals + 1) - decimals;
    f.limit = whole < int(std::size(kPowers)) ? kPowers[whole] : std::pow(10.0, whole);
    // Any value below limit - 1 stays below the limit however it rounds, so fitsNumber can skip
    // rounding for it.
    f.safe = f.limit - 1;
    return f;
}

FieldFit FieldFit::memo()
{
    FieldFit f;
    f.kind = Text;
    f.width = kNoWidth;
    f.windows1252 = true;
    return f;
}

FieldFit FieldFit::fromDeclaredType(QStringView type)
{
    type = type.trimmed();
    int first = 0, second = 0;
    FieldFit f;
    if (type.compare(QLatin1StringView("TEXT"), Qt::CaseInsensitive) == 0
        || type.compare(QLatin1StringView("MEDIUMTEXT"), Qt::CaseInsensitive) == 0
        || type.compare(QLatin1StringView("LONGTEXT"), Qt::CaseInsensitive) == 0)
        return memo();
    const bool isChar = startsWith(type, QLatin1StringView("CHAR"));
    if (isChar || startsWith(type, QLatin1StringView("VARCHAR"))) {
        // CHAR or VARCHAR without a valid size falls back to Free, and such a column is not
        // checked.
        if (!sizes(type, first, second))
            return f;
        f.kind = Text;
        f.width = first;
        // The declarations' text fields are CHAR here and Windows-1252 on a server; a VARCHAR
        // column is one the program made itself, in the server's own character set.
        f.windows1252 = isChar;
        return f;
    }
    if (startsWith(type, QLatin1StringView("NUMERIC")) || startsWith(type, QLatin1StringView("DECIMAL"))) {
        if (!sizes(type, first, second))
            return f;
        return number(first, second);
    }
    return f;
}

// Example with number(5,2): 999.994 rounds to 999.99 and fits, while 999.996 rounds to 1000.00 and
// is refused. Infinities and NaN are refused.
bool FieldFit::fitsNumber(double value) const
{
    if (std::fabs(value) < safe)
        return true;
    if (!std::isfinite(value))
        return false;
    return std::fabs(roundHalfAway(value, decimals)) < limit;
}

bool FieldFit::fitsText(QStringView text) const
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == u' ')
        --n;
    qsizetype characters = n;
    // Without Windows-1252, a text whose UTF-16 units, blanks aside, are within the width fits at
    // once; otherwise each non-ASCII unit is examined.
    if (n <= width && !windows1252)
        return true;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80)
            continue;
        // In a Windows-1252 field, any character outside the BMP is refused; in other fields, a
        // surrogate pair counts as one character.
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            if (windows1252)
                return false;
            --characters; // one character in two units
            continue;
        }
        if (windows1252 && cp1252::fromUnicode(c) < 0)
            return false;
    }
    return characters <= width;
}

// Inside ±2^53 the integer converts to double exactly and has no decimals to round, so it is
// compared with the limit directly.
bool FieldFit::fitsInteger(qint64 value) const
{
    // 2^53 and beyond: as the double the server is sent.
    if (value > -(qint64(1) << 53) && value < (qint64(1) << 53))
        return std::fabs(double(value)) < limit;
    return fitsNumber(double(value));
}

// Counts characters, not bytes, against the width, and only up to the last character that is not a
// blank.
bool FieldFit::fitsUtf8(const char *text, int bytes) const
{
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    // Most texts are plain ASCII within the width: one pass, no decoding.
    bool plain = true;
    for (int i = 0; i < bytes; ++i)
        if (p[i] >= 0x80) {
            plain = false;
            break;
        }
    if (plain) {
        if (bytes <= width)
            return true;
        int n = bytes;
        while (n > 0 && p[n - 1] == ' ')
            --n;
        return n <= width;
    }
    int characters = 0;
    int kept = 0; // characters up to the last one that is not a blank
    for (int i = 0; i < bytes;) {
        const unsigned char b = p[i];
        char32_t code = b;
        int extra = 0;
        // The lead byte sets how many continuation bytes follow and gives the top bits of the code
        // point; each continuation byte then adds six bits.
        if (b >= 0xF0) {
            code = b & 0x07;
            extra = 3;
        } else if (b >= 0xE0) {
            code = b & 0x0F;
            extra = 2;
        } else if (b >= 0xC0) {
            code = b & 0x1F;
            extra = 1;
        }
        if (i + extra >= bytes)
            return false; // cut short: no text a server would take
        for (int k = 1; k <= extra; ++k)
            code = (code << 6) | (p[i + k] & 0x3F);
        i += extra + 1;
        ++characters;
        if (code != U' ')
            kept = characters;
        if (windows1252 && code >= 0x80
            && (code > 0xFFFF || cp1252::fromUnicode(QChar(char16_t(code))) < 0))
            return false;
    }
    // Example: "ção " in a C 3 field has four characters, but kept is 3, so it fits.
    return kept <= width;
}

QString FieldFit::describe() const
{
    if (isMemo())
        return QStringLiteral("M");
    if (kind == Text)
        return QStringLiteral("C %1").arg(width);
    if (kind == Number)
        return decimals > 0 ? QStringLiteral("N %1,%2").arg(width).arg(decimals) : QStringLiteral("N %1").arg(width);
    return {};
}

QString refusedValueText(const FieldFit &fit, const QVariant &value)
{
    // A number field shows the value as a number when it converts to double or already is one, in
    // fixed notation with the shortest digits that read back the same.
    if (fit.kind == FieldFit::Number) {
        bool ok = false;
        const double x = value.toDouble(&ok);
        if (ok || value.typeId() == QMetaType::Double)
            return QString::number(x, 'f', QLocale::FloatingPointShortest);
    }
    QString text = value.toString();
    while (text.endsWith(u' '))
        text.chop(1);
    // A memo may be pages long: its start, up to the first character the field cannot hold.
    constexpr qsizetype kShown = 60;
    // Example: a 200-character memo whose first character outside Windows-1252 is at index 100
    // shows its first 101 characters and "..."; if that character is at index 10, the first 60 are
    // shown.
    if (fit.isMemo() && text.size() > kShown) {
        qsizetype cut = kShown;
        for (qsizetype i = 0; i < text.size(); ++i)
            if (text.at(i).unicode() >= 0x80 && (text.at(i).isSurrogate() || cp1252::fromUnicode(text.at(i)) < 0)) {
                cut = std::max(kShown, i + (text.at(i).isHighSurrogate() ? 2 : 1));
                break;
            }
        if (cut < text.size() && text.at(cut - 1).isHighSurrogate())
            ++cut;
        if (cut < text.size())
            text = text.left(cut) + QStringLiteral("...");
    }
    return u'"' + text + u'"';
}

QString fieldRefusal(const QString &table, const QString &field, const FieldFit &fit, const QString &value)
{
    // With an empty value text, the message leaves the value out; the table is named in lower case
    // and the field in upper case.
    const QString what = value.isEmpty() ? QStringLiteral("Um valor") : QStringLiteral("O valor ") + value;
    const QString where = table.isEmpty() ? QString() : QStringLiteral(" da tabela ") + table.toLower();
    return QStringLiteral("%1 não cabe no campo %2 (%3)%4: nada foi gravado.")
        .arg(what, field.toUpper(), fit.describe(), where);
}

} // namespace tivra::db
