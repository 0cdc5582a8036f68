/*
 * Splits a SELECT's tokens into its top-level clauses and rebuilds the statement with an extra
 * filter condition and a matching parameter list. splitSelect tokenizes once, notes where each
 * clause keyword sits outside parentheses, and slices the tokens between consecutive keywords into
 * the SelectClauses texts. It then reads the base table and alias from the FROM text. build and
 * buildWithFields go the other way: joinClauses writes the clauses back with the filter joined
 * onto the WHERE, and the bound values are reordered by counting the markers in each clause with
 * countParams. A statement that does not start with SELECT, or that is compound, keeps isSelect
 * false and is returned as given.
 */
#include "data/sql/select_clauses.h"

#include "data/sql/sql_tokens.h"

#include <QList>

namespace tivra::sql {

// Only tokens the tokenizer classes as Param are counted, so a "?" inside a literal does not
// count. build relies on these counts to cut the caller's values into one run per clause.
int countParams(const QString &sql)
{
    int n = 0;
    for (const Token &t : tokenize(sql))
        n += t.kind == Token::Param ? 1 : 0;
    return n;
}

namespace {

// The order of the enumerators is the order clauses must appear in. A keyword is taken only when
// it comes after the last clause found. ClauseCount sizes the per-clause arrays.
enum Clause { Fields, From, Where, GroupBy, OrderBy, Limit, ClauseCount };

// Joins the token texts in the half-open range [from, to) and trims the result, so the whitespace
// around clause keywords falls away.
QString slice(const QList<Token> &t, qsizetype from, qsizetype to)
{
    QString out;
    for (qsizetype i = from; i < to; ++i)
        out += t.at(i).text;
    return out.trimmed();
}

// findTable uses this to tell "FROM a LEFT JOIN b", which has no alias, from "FROM a x", whose
// alias is x.
bool isJoinWord(const Token &t)
{
    static const QLatin1StringView words[] = {
        QLatin1StringView("JOIN"),  QLatin1StringView("INNER"),   QLatin1StringView("LEFT"),
        QLatin1StringView("RIGHT"), QLatin1StringView("CROSS"),   QLatin1StringView("NATURAL"),
        QLatin1StringView("FULL"),  QLatin1StringView("OUTER"),   QLatin1StringView("STRAIGHT_JOIN"),
        QLatin1StringView("ON"),    QLatin1StringView("USING")};
    for (QLatin1StringView w : words) {
        if (t.isWord(w))
            return true;
    }
    return false;
}

// The first solid token of FROM is the base table only when it is a word or name. The next word
// after it, past an optional AS, becomes the alias unless it is a join word or WHERE. Example:
// "Items AS i JOIN x" gives table "items" and alias "i", while "items LEFT JOIN x" leaves the
// alias "items".
void findTable(SelectClauses &c)
{
    const QList<Token> t = tokenize(c.from);
    qsizetype i = nextSolid(t, -1);
    if (i >= t.size() || (t[i].kind != Token::Word && t[i].kind != Token::Name))
        return; // a subquery or nothing: no base table to write to
    c.table = t[i].text.toLower();
    c.table.remove(u'#');
    // The alias starts as the table, so it is set whenever a table is.
    c.alias = c.table;
    qsizetype j = nextSolid(t, i);
    if (j < t.size() && t[j].isWord(QLatin1StringView("AS")))
        j = nextSolid(t, j);
    if (j < t.size() && t[j].kind == Token::Word && !isJoinWord(t[j])
        && !t[j].isWord(QLatin1StringView("WHERE"))) {
        c.alias = t[j].text.toLower();
        c.alias.remove(u'#');
    }
}

// When both the statement's WHERE and the filter are present, each is wrapped in parentheses so an
// OR in either one cannot reach across the "and". Example: where "a=1 or b=2" with filter "c=3"
// gives WHERE (a=1 or b=2) and (c=3).
QString joinClauses(const SelectClauses &c, const QString &fields, const QString &filter)
{
    QString sql = QStringLiteral("SELECT ") + fields;
    if (!c.from.isEmpty())
        sql += QStringLiteral(" FROM ") + c.from;
    if (!c.where.isEmpty() && !filter.isEmpty())
        sql += QStringLiteral(" WHERE (") + c.where + QStringLiteral(") and (") + filter + u')';
    else if (!c.where.isEmpty())
        sql += QStringLiteral(" WHERE ") + c.where;
    else if (!filter.isEmpty())
        sql += QStringLiteral(" WHERE ") + filter;
    if (!c.groupBy.isEmpty())
        sql += QStringLiteral(" GROUP BY ") + c.groupBy;
    if (!c.orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + c.orderBy;
    if (!c.limit.isEmpty())
        sql += QStringLiteral(" LIMIT ") + c.limit;
    return sql;
}

} // namespace

SelectClauses splitSelect(const QString &sql)
{
    SelectClauses c;
    c.statement = sql;
    const QList<Token> t = tokenize(sql);
    const qsizetype first = nextSolid(t, -1);
    // A statement that does not start with SELECT leaves isSelect false, so build gives back the
    // statement unchanged.
    if (first >= t.size() || !t[first].isWord(QLatin1StringView("SELECT")))
        return c;
    // start holds the token index just after a clause's keyword, or -1 when the clause is absent.
    // keywordAt holds the keyword's own index, which ends the previous clause's slice. keywordAt
    // is only read where start is set.
    qsizetype start[ClauseCount];
    std::fill(std::begin(start), std::end(start), -1);
    qsizetype keywordAt[ClauseCount];
    start[Fields] = first + 1;
    keywordAt[Fields] = first;
    // depth counts open parentheses, so the keywords of a subquery never open a clause.
    int depth = 0;
    int last = Fields;
    for (qsizetype i = first + 1; i < t.size(); ++i) {
        const Token &k = t[i];
        if (k.is(u'('))
            ++depth;
        else if (k.is(u')'))
            --depth;
        if (depth != 0 || k.kind != Token::Word)
            continue;
        if (k.isWord(QLatin1StringView("UNION")) || k.isWord(QLatin1StringView("INTERSECT"))
            || k.isWord(QLatin1StringView("EXCEPT")))
            return c; // a compound statement is run as written
        int clause = -1;
        // after is where the clause text begins; for GROUP BY and ORDER BY it moves past the BY.
        qsizetype after = i + 1;
        if (k.isWord(QLatin1StringView("FROM")))
            clause = From;
        else if (k.isWord(QLatin1StringView("WHERE")))
            clause = Where;
        else if (k.isWord(QLatin1StringView("LIMIT")))
            clause = Limit;
        else if (k.isWord(QLatin1StringView("GROUP")) || k.isWord(QLatin1StringView("ORDER"))) {
            // A GROUP or ORDER that is not followed by BY stays ordinary text of the current
            // clause.
            const qsizetype by = nextSolid(t, i);
            if (by < t.size() && t[by].isWord(QLatin1StringView("BY"))) {
                clause = k.isWord(QLatin1StringView("GROUP")) ? GroupBy : OrderBy;
                after = by + 1;
            }
        }
        // A keyword that comes out of order, such as a FROM after the WHERE, is not taken. It
        // stays text of the current clause.
        if (clause > last && start[clause] < 0) {
            start[clause] = after;
            keywordAt[clause] = i;
            last = clause;
        }
    }
    c.isSelect = true;
    for (int k = 0; k < ClauseCount; ++k) {
        if (start[k] < 0)
            continue;
        // Each clause runs up to the keyword of the next clause present, and the last one runs to
        // the end. Example: "SELECT a FROM t ORDER BY a" gives fields "a", from "t" and orderBy
        // "a".
        qsizetype end = t.size();
        for (int n = k + 1; n < ClauseCount; ++n) {
            if (start[n] >= 0) {
                end = keywordAt[n];
                break;
            }
        }
        QString text = slice(t, start[k], end);
        // Terminators are stripped so that text joinClauses appends after this clause, such as the
        // filter, does not follow a semicolon.
        while (text.endsWith(u';'))
            text = text.chopped(1).trimmed();
        switch (k) {
        case Fields: c.fields = text; break;
        case From: c.from = text; break;
        case Where: c.where = text; break;
        case GroupBy: c.groupBy = text; break;
        case OrderBy: c.orderBy = text; break;
        case Limit: c.limit = text; break;
        }
    }
    // This must run after c.from has been filled.
    findTable(c);
    return c;
}

// The field list comes first in text order, so its values are the first countParams(fields)
// entries of params.
QString SelectClauses::build(const QString &filter, const QVariantList &params,
                             const QVariantList &filterParams, QVariantList *bound) const
{
    return buildWithFields(fields, params.mid(0, countParams(fields)), filter, params,
                           filterParams, bound);
}

QString SelectClauses::buildWithFields(const QString &fieldsText, const QVariantList &fieldParams,
                                       const QString &filter, const QVariantList &params,
                                       const QVariantList &filterParams, QVariantList *bound) const
{
    // A statement that was not split is returned as given, and its values are returned in their
    // own order.
    if (!isSelect) {
        if (bound)
            *bound = params;
        return statement;
    }
    if (bound) {
        // The statement's values belong to its clauses in text order; the filter's go after
        // the WHERE's, and the replaced field list brings its own.
        const int nFields = countParams(fields);
        // Example: fields with 1 marker, FROM and WHERE with 2 together, and ORDER BY with 1 give
        // fieldParams, then params[1..2], then filterParams, then params[3]. The counts come from
        // the stored fields, so their values are skipped even when fieldsText replaces them.
        const int nFromWhere = countParams(from) + countParams(where);
        bound->clear();
        *bound << fieldParams;
        *bound << params.mid(nFields, nFromWhere);
        *bound << filterParams;
        *bound << params.mid(nFields + nFromWhere);
    }
    return joinClauses(*this, fieldsText, filter);
}

} // namespace tivra::sql
