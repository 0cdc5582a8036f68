/*
 * Carries a stored value across a change in its field's type or size during a rebuild.
 * convertFieldValue picks a converter by the new type. Each converter reads the value under its
 * old xBase type, through text where needed, and fits it to the new length and decimals. It sets
 * ok to false when the value cannot be kept. xbaseVal and emptyFieldValue follow xBase's reading
 * of numbers and its empty values.
 */
#include "data/structure/field_conversion.h"

#include "data/db/stored_date.h"
#include "data/db/xbase_functions.h"
#include "data/structure/tw_struct.h"

#include <QDate>

#include <cmath>

namespace tivra {

double xbaseVal(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+'))
        ++i;
    bool point = false;
    // Only one decimal point is accepted, so "12.5.3" reads as 12.5 and "12,5" as 12.
    while (i < text.size() && (text.at(i).isDigit() || (text.at(i) == u'.' && !point))) {
        point = point || text.at(i) == u'.';
        ++i;
    }
    return text.mid(start, i - start).toDouble(); // "", "-" and "." read as 0
}

QVariant emptyFieldValue(QChar type)
{
    switch (type.unicode()) {
    case u'N':
    case u'L':
        return 0;
    case u'D':
        // An empty date is stored as NULL, not as an empty text.
        return QVariant();
    default:
        return QStringLiteral("");
    }
}

namespace {

QString dateText(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("");
}

// A number as xBase writes it into text: ten wide by default, wider rather than asterisks.
QString numberText(double n)
{
    // A whole number gets no decimals: 3.0 is written as "3", and any fraction gets two places.
    const int decimals = n == std::trunc(n) ? 0 : 2;
    QString text = db::xbaseStr(n, 10, decimals);
    // xBase fills a number too wide for its field with asterisks, so the number is written again
    // at 32 wide and trimmed.
    if (text.startsWith(u'*'))
        text = db::xbaseStr(n, 32, decimals).trimmed();
    return text;
}

// A value in the old type, as text, a number, a date or a logical.
QString asText(QChar oldType, const QVariant &v)
{
    switch (oldType.unicode()) {
    case u'N':
        return numberText(v.toDouble());
    case u'D':
        return dateText(storedDate(v));
    case u'L':
        return v.toInt() != 0 ? QStringLiteral(".T.") : QStringLiteral(".F.");
    case u'M':
        return v.toString().trimmed();
    default:
        return v.toString();
    }
}

ConvertedValue toText(QChar oldType, const QVariant &v, const TWField &to)
{
    QString text = asText(oldType, v);
    if (to.type == u'M')
        return {text};
    // A number keeps its digits: leading blanks go before any digit would be cut.
    if (oldType == u'N' && text.size() > to.length)
        text = text.trimmed();
    // Digits that still do not fit, such as "12345" for a field of length 3, give an empty text
    // with ok false rather than a cut number.
    if (oldType == u'N' && text.size() > to.length)
        return {emptyFieldValue(u'C'), false};
    // Other types are cut at the field length, and the trailing blanks left are removed.
    text.truncate(to.length);
    while (text.endsWith(u' '))
        text.chop(1);
    return {text};
}

ConvertedValue toNumber(QChar oldType, const QVariant &v, const TWField &to)
{
    double n = 0;
    switch (oldType.unicode()) {
    case u'N':
        n = v.toDouble();
        break;
    case u'L':
        n = v.toInt() != 0 ? 1 : 0;
        break;
    case u'D':
        return {0}; // a date has no numeric value
    default:
        n = xbaseVal(v.toString());
    }
    const QString fitted = db::xbaseStr(n, to.length, to.decimals);
    // Asterisks mean the value overflows the new length and decimals, so 0 is stored with ok
    // false.
    if (fitted.startsWith(u'*'))
        return {0, false};
    // A field without decimals is bound as an integer, not a double.
    if (to.decimals == 0)
        return {qint64(fitted.trimmed().toLongLong())};
    return {fitted.trimmed().toDouble()};
}

ConvertedValue toDate(QChar oldType, const QVariant &v)
{
    if (oldType == u'D')
        return {v.isNull() ? QVariant() : QVariant(storedDate(v))};
    if (oldType == u'C') {
        // Only text in dd/MM/yyyy form becomes a date; anything else is stored as the NULL empty
        // date.
        const QDate d = QDate::fromString(v.toString().trimmed(), QStringLiteral("dd/MM/yyyy"));
        return {d.isValid() ? QVariant(d) : QVariant()};
    }
    return {QVariant()};
}

} // namespace

ConvertedValue convertFieldValue(QChar oldType, const QVariant &value, const TWField &to)
{
    switch (to.type.unicode()) {
    case u'C':
    case u'M':
        return toText(oldType, value, to);
    case u'N':
        return toNumber(oldType, value, to);
    case u'D':
        return toDate(oldType, value);
    case u'L':
        // A logical keeps its value only when it was logical before; any other old type becomes 0.
        return {oldType == u'L' ? (value.toInt() != 0 ? 1 : 0) : 0};
    default:
        // An unknown new type receives the value unchanged.
        return {value};
    }
}

} // namespace tivra
