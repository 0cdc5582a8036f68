#include "data/sql/grid_filter.h"

#include "base/xbase_format.h"
#include "data/sql/sql_tokens.h"

#include <QDate>

namespace tivra::sql {

namespace {

// The comparison operator typed in front of a value, if any.
QString takeOperator(QString &text)
{
    static const QLatin1StringView ops[] = {QLatin1StringView("<="), QLatin1StringView(">="),
                                            QLatin1StringView("<>"), QLatin1StringView("<"),
                                            QLatin1StringView(">")};
    for (QLatin1StringView op : ops) {
        if (text.startsWith(op)) {
            text = text.mid(op.size()).trimmed();
            return QString(op);
        }
    }
    return QString();
}

// Typed text as a LIKE pattern that matches itself only: its wildcards and the escape character
// are escaped, for use with kEscape.
QString likeLiteral(const QString &typed)
{
    QString out;
    out.reserve(typed.size());
    for (QChar c : typed) {
        if (c == u'%' || c == u'_' || c == u'\\')
            out += u'\\';
        out += c;
    }
    return out;
}

const QString kEscape = QStringLiteral(" ESCAPE '\\'");

// Whether the token at i alone is the pattern of a LIKE: LIKE before it, and after it neither an
// ESCAPE of the template's own nor more of the pattern.
bool isWholeLikePattern(const QList<Token> &t, qsizetype i)
{
    const Token &tok = t.at(i);
    if (tok.kind != Token::Text && tok.text != QLatin1StringView("#$"))
        return false;
    qsizetype before = i - 1;
    while (before >= 0 && t.at(before).isBlank())
        --before;
    if (before < 0 || !t.at(before).isWord(QLatin1StringView("LIKE")))
        return false;
    const qsizetype after = nextSolid(t, i);
    return after == t.size() || !(t.at(after).isWord(QLatin1StringView("ESCAPE")) || t.at(after).is(u'|'));
}

// A condition that no row meets: what a value that cannot be compared finds.
const QString kNothing = QStringLiteral("1 = 0");

// The template with the typed text in place of "#$": inside a literal with its quotes doubled,
// elsewhere as a bound value. Where the literal or the value is the whole pattern of a LIKE, the
// typed wildcards are escaped, so the text is searched for as typed.
QString applyTemplate(const QString &tmpl, const QString &typed, QVariantList &params)
{
    QList<Token> t = tokenize(tmpl);
    const auto quoted = [](QString text) { return text.replace(u'\'', QLatin1StringView("''")); };
    for (qsizetype i = 0; i < t.size(); ++i) {
        Token &tok = t[i];
        if (!tok.text.contains(QLatin1StringView("#$")))
            continue;
        const bool pattern = isWholeLikePattern(t, i);
        const QString value = pattern ? likeLiteral(typed) : typed;
        if (tok.kind == Token::Text) {
            tok.text.replace(QLatin1StringView("#$"), quoted(value));
        } else if (tok.kind != Token::DoubleText && tok.kind != Token::Comment) {
            const int n = int(tok.text.count(QLatin1StringView("#$")));
            tok.text.replace(QLatin1StringView("#$"), QStringLiteral("?"));
            for (int k = 0; k < n; ++k)
                params << value;
        }
        if (pattern)
            tok.text += kEscape;
    }
    return join(t);
}

QString columnCondition(const GridFilterColumn &c, QVariantList &params)
{
    QString text = c.text;
    if (!c.tmpl.isEmpty())
        return applyTemplate(c.tmpl, text, params);
    const QString &name = c.name;
    if (c.type == QLatin1StringView("C") || c.type == QLatin1StringView("M")) {
        QStringList parts;
        for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
            parts << QStringLiteral("LCASE(") + name + QStringLiteral(") LIKE LCASE(?)") + kEscape;
            params << QString(u'%' + likeLiteral(word) + u'%');
        }
        return parts.isEmpty() ? QString() : u'(' + parts.join(QStringLiteral(" and ")) + u')';
    }
    if (c.type == QLatin1StringView("N")) {
        text.replace(u',', u'.');
        QString op = takeOperator(text);
        bool ok = false;
        const double value = text.trimmed().toDouble(&ok);
        if (!ok)
            return kNothing;
        params << value;
        return name + u' ' + (op.isEmpty() ? QStringLiteral("=") : op) + QStringLiteral(" ?");
    }
    if (c.type == QLatin1StringView("D")) {
        QString op = takeOperator(text);
        if (!op.isEmpty()) {
            const QDate d = textToDate(text);
            if (!d.isValid())
                return kNothing;
            params << d;
            return name + u' ' + op + QStringLiteral(" ?");
        }
        if (text.size() < 3)
            text += u'/';
        const QDate d = textToDate(text);
        if (!d.isValid())
            return name + QStringLiteral(" IS NULL");
        params << d;
        return name + QStringLiteral(" = ?");
    }
    if (c.type == QLatin1StringView("L")) {
        const QChar first = text.isEmpty() ? QChar() : text.at(0).toUpper();
        const bool yes = QStringLiteral("YSTO1").contains(first);
        return name + (yes ? QStringLiteral(" = 1") : QStringLiteral(" = 0"));
    }
    return QString();
}

} // namespace

FilterExpr gridFilterExpression(QList<GridFilterColumn> &columns, const QString &initialFilter,
                                const QVariantList &initialParams)
{
    FilterExpr out;
    if (!initialFilter.isEmpty()) {
        out.sql = QStringLiteral("( ") + initialFilter + u')';
        out.params = initialParams;
    }
    for (GridFilterColumn &c : columns) {
        if (!c.canFilter) {
            c.text.clear();
            continue;
        }
        if (c.text.isEmpty())
            continue;
        if (c.text.startsWith(u'\'')) {
            c.text.clear();
            return FilterExpr();
        }
        QVariantList params;
        const QString cond = columnCondition(c, params);
        if (cond.isEmpty())
            continue;
        out.sql += (out.sql.isEmpty() ? QString() : QStringLiteral(" and ")) + cond;
        out.params << params;
    }
    return out;
}

} // namespace tivra::sql
