/*
 * Turns a dBASE-style picture into function letters, an optional scroll width and a template, and
 * formats or parses values with them. The constructor splits the picture once. format picks date,
 * logical, number or text handling by the QVariant's type, then cuts the result to the scroll
 * width. Numbers are rounded, their digits are laid into the template's digit slots from the
 * right, and the Z, E and B letters adjust the result afterwards. parse reverses this: it keeps
 * the digits and the decimal mark of numbers, and it removes "@R" literals from text.
 */
#include "base/picture.h"

#include "base/xbase_format.h"

#include <QDate>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace tivra {
namespace {

// Slots that take one digit of a number. When the number has run out of digits, "*" and "$" slots
// keep their own character instead of a blank. On overflow each of these slots becomes an
// asterisk.
bool isDigitSlot(QChar c)
{
    return c == u'9' || c == u'#' || c == u'*' || c == u'$';
}

// Template letters that take one character of a text value; the others are literals.
bool isTextSlot(QChar c)
{
    return isDigitSlot(c) || QStringLiteral("ANXL!Yanxly").contains(c);
}

// A null variant of one of these types still counts as a number, so format shows a null number as
// zero.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// Callers pass the magnitude and add any minus sign themselves.
QString fixedDigits(double magnitude, int decimals)
{
    return roundedText(magnitude, decimals);
}

// Exchanges the two marks in one pass, so "1,234.50" becomes "1.234,50". Two separate replace
// calls would leave both marks the same.
QString swapSeparators(QString text)
{
    for (QChar &c : text) {
        if (c == u'.')
            c = u',';
        else if (c == u',')
            c = u'.';
    }
    return text;
}

} // namespace

// Without a leading "@", the whole text is the template. "@E 999,999.99" has its blank at index 2,
// so the functions are "E" and the template is "999,999.99". "@S43" has no blank, so all of "S43"
// is read as functions, and the template is empty.
Picture::Picture(const QString &picture)
{
    if (!picture.startsWith(u'@')) {
        template_ = picture;
        return;
    }
    const qsizetype blank = picture.indexOf(u' ');
    const QString functions = picture.mid(1, blank < 0 ? -1 : blank - 1).toUpper();
    template_ = blank < 0 ? QString() : picture.mid(blank + 1);
    for (qsizetype i = 0; i < functions.size(); ++i) {
        if (functions[i] == u'S') {
            qsizetype end = i + 1;
            while (end < functions.size() && functions[end].isDigit())
                ++end;
            // The digits after S give the scroll width: "S43" gives 43. A bare "S" reads "" as 0,
            // which means no scrolling.
            scroll_ = functions.mid(i + 1, end - i - 1).toInt();
            // This skips past the digits, so they are not added as function letters.
            i = end - 1;
            continue;
        }
        // Without the blank the rest is taken as function letters ("@E999,999.99" shows the bare
        // number with a decimal comma), as the runtime does.
        functions_ += functions[i];
    }
}

QString Picture::format(const QVariant &value, int decimals) const
{
    QString text;
    // A null date still goes through dateToText and a null number shows as a formatted zero. Any
    // other null value stays "".
    if (!value.isValid() || value.isNull()) {
        if (value.typeId() == QMetaType::QDate)
            text = dateToText(QDate());
        else if (isNumber(value))
            text = formatNumber(0, decimals);
    } else if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime) {
        text = dateToText(value.toDate());
    } else if (value.typeId() == QMetaType::Bool) {
        // A template starting with "Y" (either case) shows Y/N; any other template shows T/F.
        const bool yes = template_.startsWith(u'Y', Qt::CaseInsensitive);
        text = value.toBool() ? (yes ? QStringLiteral("Y") : QStringLiteral("T"))
                              : (yes ? QStringLiteral("N") : QStringLiteral("F"));
    } else if (isNumber(value)) {
        text = formatNumber(value.toDouble(), decimals);
    } else {
        text = formatText(value.toString());
    }
    // The scroll width cuts every kind of result, not only text.
    return scroll_ > 0 ? text.left(scroll_) : text;
}

QString Picture::formatNumber(double value, int decimals) const
{
    QString out;
    double rounded = 0;
    // Infinity and NaN get asterisks in every digit slot, or ten asterisks when there is no
    // template. The literals of a template stay in place.
    if (!std::isfinite(value)) {
        // Infinity and NaN fit no template: the overflow's asterisks, as for a number too wide.
        out = template_.isEmpty() ? QString(10, u'*') : template_;
        for (QChar &c : out)
            if (isDigitSlot(c))
                c = u'*';
        return has(u'E') ? swapSeparators(out) : out;
    }
    if (template_.isEmpty()) {
        // Without a template and with no given decimals, whole numbers get 0 places and others get
        // 2. The width is 10, plus the places and the point: 3.5 is right-justified to 13
        // characters.
        const int places = decimals >= 0 ? decimals : (value == std::floor(value) ? 0 : 2);
        const QString digits = fixedDigits(std::abs(value), places);
        rounded = digits.toDouble();
        // The minus is tested on the rounded text, so a value that rounds to zero never shows as
        // "-0.00".
        out = (value < 0 && rounded != 0 ? QStringLiteral("-") : QString()) + digits;
        out = out.rightJustified(10 + (places > 0 ? places + 1 : 0), u' ');
    } else {
        const qsizetype point = template_.indexOf(u'.');
        const QString intPart = point < 0 ? template_ : template_.left(point);
        const QString decPart = point < 0 ? QString() : template_.mid(point + 1);
        // The number of decimal places is the count of digit slots after the first ".".
        const int places = int(std::count_if(decPart.begin(), decPart.end(), isDigitSlot));
        const QString digits = fixedDigits(std::abs(value), places);
        rounded = digits.toDouble();
        QString whole = digits.section(u'.', 0, 0);
        const QString fraction = digits.section(u'.', 1);
        // With no digit slot before the point, a zero whole part is dropped. Without this, ".99"
        // could not show 0.5, because the leftover "0" would count as overflow.
        if (whole == u"0" && std::none_of(intPart.begin(), intPart.end(), isDigitSlot))
            whole.clear();

        QString left = intPart;
        qsizetype next = whole.size() - 1;
        qsizetype signSlot = -1;
        // The loop walks right to left. Digit slots take the whole part's digits. A comma stays
        // only while digits remain, and otherwise becomes a blank. Example: "999,999" with 1234
        // fills "  1,234", and index 1 becomes the sign slot. Other literals are skipped.
        for (qsizetype i = left.size() - 1; i >= 0; --i) {
            const QChar t = intPart[i];
            if (!isDigitSlot(t) && t != u',')
                continue; // literal stays
            if (next >= 0 && isDigitSlot(t)) {
                left[i] = whole[next--];
            } else if (next >= 0) {
                left[i] = u',';
            } else {
                left[i] = t == u'*' || t == u'$' ? t : u' ';
                if (signSlot < 0)
                    signSlot = i;
            }
        }
        const bool negative = value < 0 && rounded != 0;
        // The result overflows when digits are left over, or when a negative number finds no free
        // slot for its minus. Every digit slot then becomes an asterisk.
        if (next >= 0 || (negative && signSlot < 0)) {
            out = template_;
            for (QChar &c : out)
                if (isDigitSlot(c))
                    c = u'*';
        } else {
            // With -1234.5, the template "999,999.99" gives " -1,234.50".
            if (negative)
                left[signSlot] = u'-';
            QString right = decPart;
            qsizetype taken = 0;
            // The digit slots after the point take the fraction's digits in order. Any other
            // characters there are copied unchanged.
            for (QChar &c : right)
                if (isDigitSlot(c))
                    c = fraction[taken++];
            out = point < 0 ? left : left + u'.' + right;
        }
    }
    // Z tests the rounded value, so 0.004 with two places is blanked. The blanks keep the full
    // width.
    if (has(u'Z') && rounded == 0)
        return QString(out.size(), u' ');
    if (has(u'E'))
        out = swapSeparators(out);
    if (has(u'B'))
        out = out.trimmed().leftJustified(out.size(), u' ');
    return out;
}

QString Picture::formatText(const QString &value) const
{
    QString out;
    if (template_.isEmpty()) {
        out = value;
    } else {
        const bool insert = has(u'R');
        qsizetype next = 0;
        for (const QChar t : template_) {
            // Each text slot takes the next character of the value, or a blank once the value runs
            // out. A "!" slot upper-cases its character.
            if (isTextSlot(t)) {
                const QChar c = next < value.size() ? value[next] : QChar(u' ');
                ++next;
                out += t == u'!' ? c.toUpper() : c;
            } else {
                out += t;
                // With template "99-99" and value "12345", the result is "12-45" without "@R" and
                // "12-34" with it.
                if (!insert)
                    ++next; // without "@R" a literal stands in for the character under it
            }
        }
    }
    // The "!" function upper-cases the whole result, literals included.
    return has(u'!') ? out.toUpper() : out;
}

QVariant Picture::parse(const QString &text, const QVariant &like) const
{
    switch (like.typeId()) {
    case QMetaType::QDate:
        return textToDate(text);
    case QMetaType::Bool: {
        const QString t = text.trimmed().toUpper();
        // A logical is true when the trimmed text starts with T, Y or S, in either case.
        return t.startsWith(u'T') || t.startsWith(u'Y') || t.startsWith(u'S');
    }
    default:
        break;
    }
    if (isNumber(like)) {
        const QChar decimalMark = has(u'E') ? u',' : u'.';
        QString plain;
        bool negative = false;
        // Only digits are kept, plus the first decimal mark as "."; a "-" or "(" anywhere makes
        // the number negative. With "@E", "1.234,56" becomes "1234.56". Empty text gives 0.
        for (const QChar c : text) {
            if (c.isDigit())
                plain += c;
            else if (c == decimalMark && !plain.contains(u'.'))
                plain += u'.';
            else if (c == u'-' || c == u'(')
                negative = true;
        }
        const double number = plain.toDouble() * (negative ? -1 : 1);
        if (like.typeId() == QMetaType::Double || like.typeId() == QMetaType::Float)
            return number;
        // A `like` of any other number type gets a whole number.
        return qlonglong(roundedUnits(number, 0));
    }
    QString out;
    // Only characters under text slots are kept, by position: template "99-99" reads "12-34" as
    // "1234".
    if (has(u'R') && !template_.isEmpty()) {
        for (qsizetype i = 0; i < template_.size() && i < text.size(); ++i)
            if (isTextSlot(template_[i]))
                out += template_[i] == u'!' ? text[i].toUpper() : text[i];
    } else {
        out = text;
    }
    return has(u'!') ? out.toUpper() : out;
}

QString transform(const QVariant &value, const QString &picture, int decimals)
{
    // Builds a one-off Picture for each call.
    return Picture(picture).format(value, decimals);
}

} // namespace tivra
