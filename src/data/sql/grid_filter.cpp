#include "data/sql/grid_filter.h"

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

QDate parseTypedDate(QString text)
{
    text.replace(u'-', u'/');
    QDate d = QDate::fromString(text, QStringLiteral("d/M/yyyy"));
    if (!d.isValid()) {
        d = QDate::fromString(text, QStringLiteral("d/M/yy"));
        if (d.isValid() && d.year() < 1920)
            d = d.addYears(100); // two-digit years fall in the window from 1920
    }
    return d;
}

// A condition that no row meets: what a value that cannot be compared finds.
const QString kNothing = QStringLiteral("1 = 0");

// The template with the typed text in place of "#$": inside a literal with its quotes doubled,
// elsewhere as a bound value.
QString applyTemplate(const QString &tmpl, const QString &typed, QVariantList &params)
{
    QList<Token> t = tokenize(tmpl);
    QString escaped = typed;
    escaped.replace(u'\'', QLatin1StringView("''"));
    for (Token &tok : t) {
        if (!tok.text.contains(QLatin1StringView("#$")))
            continue;
        if (tok.kind == Token::Text) {
            tok.text.replace(QLatin1StringView("#$"), escaped);
        } else if (tok.kind != Token::DoubleText && tok.kind != Token::Comment) {
            const int n = int(tok.text.count(QLatin1StringView("#$")));
            tok.text.replace(QLatin1StringView("#$"), QStringLiteral("?"));
            for (int i = 0; i < n; ++i)
                params << typed;
        }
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
            parts << QStringLiteral("LCASE(") + name + QStringLiteral(") LIKE LCASE(?)");
            params << QString(u'%' + word + u'%');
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
            const QDate d = parseTypedDate(text);
            if (!d.isValid())
                return kNothing;
            params << d;
            return name + u' ' + op + QStringLiteral(" ?");
        }
        if (text.size() < 3)
            text += u'/';
        const QDate d = parseTypedDate(text);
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
