/*
 * Turns a statement with markers and a list of values into text SQLite can run, or into readable
 * text with the values written in. convertParams walks the tokens once and gives each value the
 * next marker: a "?" is rewritten as a bare "?" and its value goes through bindable into the bound
 * list, while a raw marker gets the value's text spliced in. sqlLiteral writes one value as SQL
 * text from its bindable form, and inlineParams and plainParams use it to put values into Param
 * tokens.
 */
#include "data/sql/sql_params.h"

#include "data/sql/sql_tokens.h"

#include <QDate>

#include <cmath>

namespace tivra::sql {

namespace {
bool isNumberText(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<NumberText>();
}
} // namespace

// Narrows any value to the few types the binder takes. An invalid value becomes '' rather than
// NULL, NumberText passes through, dates, logicals and integers stay as they are, and every other
// type becomes its text.
QVariant bindable(const QVariant &value)
{
    if (!value.isValid())
        return QVariant(QStringLiteral(""));
    if (isNumberText(value))
        return value;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        // A whole number binds as an integer, so a text column compares it as "5", not "5.0".
        const double d = value.toDouble();
        // Example: 5.0 becomes qint64 5, while 2.5 stays a double. The 9e15 bound keeps the value
        // below 2^53, where a double holds every integer exactly, so the cast loses nothing.
        if (std::trunc(d) == d && std::fabs(d) < 9e15)
            return QVariant(qint64(d));
        return QVariant(d);
    }
    case QMetaType::QDate:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::QDateTime:
        return value;
    default:
        return QVariant(value.toString());
    }
}

namespace {
// A Param token is a marker only when its text starts with "?". Other Param tokens are passed over
// and take no value.
bool isMarker(const Token &t)
{
    return t.kind == Token::RawMarker || (t.kind == Token::Param && t.text.startsWith(u'?'));
}
} // namespace

BoundSql convertParams(const QString &sql, const QVariantList &params)
{
    QList<Token> t = tokenize(sql);
    BoundSql out;
    // next is shared by all the values, so the markers are used once each, in text order.
    qsizetype next = 0;
    for (const QVariant &p : params) {
        while (next < t.size() && !isMarker(t[next]))
            ++next;
        if (next >= t.size())
            break; // surplus parameters are ignored
        if (t[next].kind == Token::RawMarker) {
            t[next].text = isNumberText(p) ? p.value<NumberText>().text : p.toString();
            t[next].kind = Token::Punct; // written in as it is, never searched again
        } else {
            // A marker written with more after the "?" becomes a plain "?", so SQLite binds it by
            // position in the order of out.params.
            t[next].text = QStringLiteral("?");
            out.params << bindable(p);
        }
        ++next;
    }
    // Each marker left without a value adds to missing, which makes ok() false.
    for (; next < t.size(); ++next) {
        if (isMarker(t[next]))
            ++out.missing;
    }
    out.sql = join(t);
    return out;
}

// The value goes through bindable first, so whole doubles print as integers: 3.0 gives "3".
QString sqlLiteral(const QVariant &value)
{
    const QVariant v = bindable(value);
    if (isNumberText(v))
        return v.value<NumberText>().text;
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().isValid() ? u'\'' + v.toDate().toString(Qt::ISODate) + u'\''
                                    : QStringLiteral("NULL");
    case QMetaType::QDateTime:
        return u'\'' + v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\'';
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
        // Fifteen significant digits, so 0.1 prints as "0.1" rather than with the binary noise
        // that more digits would show.
        return QString::number(v.toDouble(), 'g', 15);
    default:
        return quoteText(v.toString());
    }
}

// The statement is tokenized again and each Param token takes the next bound value in order. Param
// tokens beyond bound.params stay as written.
QString inlineParams(const BoundSql &bound)
{
    QList<Token> t = tokenize(bound.sql);
    qsizetype i = 0;
    for (Token &tok : t) {
        if (tok.kind == Token::Param && i < bound.params.size())
            tok.text = sqlLiteral(bound.params.at(i++));
    }
    return join(t);
}

QString plainParams(const QString &sql, const QVariantList &params)
{
    QList<Token> t = tokenize(sql);
    qsizetype i = 0;
    for (Token &tok : t) {
        if (tok.kind != Token::Param || i >= params.size())
            continue;
        const QVariant &p = params.at(i++);
        // Texts go in without quotes: the value Smith gives Smith, not 'Smith'. Every Param token
        // is filled in order, not only those written "?".
        tok.text = p.typeId() == QMetaType::QString ? p.toString() : sqlLiteral(p);
    }
    return join(t);
}

} // namespace tivra::sql
