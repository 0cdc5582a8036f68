/*
 * Rewrites SQL text token by token. rewriteDialect walks the list from sql::tokenize once, edits
 * token texts in place (clearing a token's text removes it) and then joins them. cleanStatement
 * and isSelect use the same tokenizer, one to collapse blanks and the other to look at the first
 * word. Only Word, DotWord, Punct and DoubleText tokens are changed, so literals and comments are
 * never mistaken for words.
 */
#include "data/sql/dialect.h"

#include "data/sql/sql_tokens.h"

#include <QList>

namespace tivra::sql {

namespace {

QString sqliteType(const QString &odbcType)
{
    const QString t = odbcType.toUpper();
    // Order matters: any name containing CHAR, DATE or TIME becomes TEXT before INT is checked,
    // and unknown names fall back to TEXT.
    if (t.contains(QLatin1StringView("CHAR")) || t.contains(QLatin1StringView("DATE"))
        || t.contains(QLatin1StringView("TIME")))
        return QStringLiteral("TEXT");
    if (t.contains(QLatin1StringView("INT")) || t == QLatin1StringView("SQL_BIT"))
        return QStringLiteral("INTEGER");
    if (t.contains(QLatin1StringView("NUMERIC")) || t.contains(QLatin1StringView("DECIMAL"))
        || t.contains(QLatin1StringView("DOUBLE")) || t.contains(QLatin1StringView("FLOAT"))
        || t.contains(QLatin1StringView("REAL")))
        return QStringLiteral("REAL");
    return QStringLiteral("TEXT");
}

// convert(x, SQL_TYPE) -> CAST(x AS TYPE): rename the function, turn the last top-level comma
// into AS and the type name into SQLite's.
void rewriteConvert(QList<Token> &t, qsizetype word)
{
    // Gives up, changing nothing, when the parentheses do not close, when there is no top-level
    // comma, or when a non-word or the close follows the comma.
    const qsizetype open = nextSolid(t, word);
    const qsizetype close = matchingParen(t, open);
    if (close >= t.size())
        return;
    qsizetype comma = -1;
    int depth = 0;
    // Depth keeps the commas of nested calls out: in convert(f(a, b), SQL_INTEGER) only the second
    // comma counts.
    for (qsizetype i = open + 1; i < close; ++i) {
        if (t[i].is(u'('))
            ++depth;
        else if (t[i].is(u')'))
            --depth;
        else if (depth == 0 && t[i].is(u','))
            comma = i;
    }
    if (comma < 0)
        return;
    const qsizetype type = nextSolid(t, comma);
    if (type >= close || t[type].kind != Token::Word)
        return;
    t[word].text = QStringLiteral("CAST");
    // convert(price, SQL_NUMERIC) becomes CAST(price AS REAL). The leading blank of " AS" keeps it
    // apart from the token before the comma.
    t[comma].text = QStringLiteral(" AS");
    t[type].text = sqliteType(t[type].text);
}

void stripHash(Token &tok)
{
    if (tok.kind == Token::Word && tok.text.startsWith(u'#'))
        tok.text.remove(0, 1);
}

} // namespace

QString rewriteDialect(const QString &sql)
{
    QList<Token> t = tokenize(sql);
    // Pending "LIMIT n" per parenthesis depth, emitted where that SELECT ends.
    QList<QString> pendingLimit{QString()};
    for (qsizetype i = 0; i < t.size(); ++i) {
        Token &tok = t[i];
        const qsizetype next = nextSolid(t, i);
        const bool call = next < t.size() && t[next].is(u'(');
        switch (tok.kind) {
        case Token::DoubleText:
            tok = Token{Token::Text, quoteText(literalValue(tok))};
            break;
        case Token::DotWord: {
            const QString w = tok.text.toUpper();
            // Other dot-words keep their middle word with a blank on each side, so a.AND.b becomes
            // a AND b rather than one word.
            tok.text = w == QLatin1StringView(".T.") || w == QLatin1StringView(".Y.")   ? QStringLiteral("1")
                       : w == QLatin1StringView(".F.") || w == QLatin1StringView(".N.") ? QStringLiteral("0")
                                                                                       : u' ' + w.mid(1, w.size() - 2) + u' ';
            break;
        }
        case Token::Punct:
            if (tok.text == QLatin1StringView("=="))
                tok.text = QStringLiteral("=");
            else if (tok.is(u'('))
                pendingLimit.append(QString());
            else if (tok.is(u')') && pendingLimit.size() > 1)
                tok.text.prepend(pendingLimit.takeLast());
            else if (tok.is(u';')) {
                // A semicolon ends the current statement: its pending LIMIT goes before it and is
                // cleared for the next statement.
                tok.text.prepend(pendingLimit.last());
                pendingLimit.last().clear();
            }
            break;
        case Token::Word:
            // Function renames apply only before an opening parenthesis, so LEFT JOIN or a column
            // named left stays as written.
            if (call && (tok.isWord(QLatin1StringView("IF")) || tok.isWord(QLatin1StringView("IIF"))))
                tok.text = QStringLiteral("IIF");
            else if (call && tok.isWord(QLatin1StringView("LEFT")))
                tok.text = QStringLiteral("XLEFT");
            else if (call && tok.isWord(QLatin1StringView("RIGHT")))
                tok.text = QStringLiteral("XRIGHT");
            else if (call && tok.isWord(QLatin1StringView("CONVERT")))
                rewriteConvert(t, i);
            else if (call && tok.isWord(QLatin1StringView("DELETED"))) {
                const qsizetype close = nextSolid(t, next);
                // Only an empty argument list is replaced: DELETED() becomes 0, while DELETED(x)
                // is left alone.
                if (close < t.size() && t[close].is(u')')) {
                    tok.text = QStringLiteral("0");
                    for (qsizetype k = i + 1; k <= close; ++k)
                        t[k].text.clear();
                }
            } else if (tok.isWord(QLatin1StringView("straight_join")))
                tok.text = QStringLiteral("INNER JOIN");
            else if (tok.isWord(QLatin1StringView("XVERDADEIRO")))
                tok.text = QStringLiteral("1");
            else if (tok.isWord(QLatin1StringView("XFALSO")))
                tok.text = QStringLiteral("0");
            else if (tok.isWord(QLatin1StringView("XFROM")))
                tok.text = QStringLiteral("FROM");
            else if (tok.isWord(QLatin1StringView("TABLE")) && next < t.size()
                     && t[next].kind == Token::Word && t[next].text.startsWith(u'#')) {
                // An engine temporary table of the other servers.
                qsizetype before = i - 1;
                while (before >= 0 && t[before].isBlank())
                    --before;
                // Looks back over blanks: CREATE TABLE #t gains TEMP, while DROP TABLE #t only
                // loses the hash.
                if (before >= 0 && t[before].isWord(QLatin1StringView("CREATE")))
                    tok.text = QStringLiteral("TEMP TABLE");
                stripHash(t[next]);
            } else if (tok.text.startsWith(u'#'))
                stripHash(tok);
            else if (tok.isWord(QLatin1StringView("SELECT"))) {
                qsizetype top = next;
                if (top < t.size()
                    && (t[top].isWord(QLatin1StringView("DISTINCT")) || t[top].isWord(QLatin1StringView("ALL"))))
                    top = nextSolid(t, top);
                const qsizetype count = nextSolid(t, top);
                // SELECT DISTINCT TOP 5 a FROM t has TOP, 5 and the blanks up to a cleared, giving
                // SELECT DISTINCT a FROM t LIMIT 5. TOP followed by anything but a number is left
                // unchanged.
                if (top < t.size() && t[top].isWord(QLatin1StringView("TOP")) && count < t.size()
                    && t[count].kind == Token::Number) {
                    pendingLimit.last() = QStringLiteral(" LIMIT ") + t[count].text;
                    const qsizetype after = nextSolid(t, count);
                    for (qsizetype k = top; k < after; ++k)
                        t[k].text.clear();
                }
            }
            break;
        default:
            break;
        }
    }
    QString out = join(t);
    if (!pendingLimit.last().isEmpty()) {
        // Before a trailing semicolon and blanks, so the statement stays one statement.
        qsizetype end = out.size();
        while (end > 0 && (out.at(end - 1).isSpace() || out.at(end - 1) == u';'))
            --end;
        // "SELECT TOP 2 a FROM t  " gets LIMIT 2 right after t, ahead of the two trailing blanks.
        out.insert(end, pendingLimit.last());
    }
    return out;
}

QString cleanStatement(const QString &sql)
{
    QList<Token> out;
    for (Token tok : tokenize(sql)) {
        // Once the lines are one, a line comment would swallow the rest: it becomes a blank.
        if (tok.kind == Token::Comment && tok.text.startsWith(QLatin1StringView("--")))
            tok.kind = Token::Space;
        if (tok.kind == Token::Space) {
            // Consecutive blank tokens, including a former line comment beside other blanks,
            // collapse into the single blank kept here; block comments stay as written.
            if (!out.isEmpty() && out.constLast().kind == Token::Space)
                continue;
            tok.text = QStringLiteral(" ");
        }
        out << tok;
    }
    return join(out).trimmed();
}

bool isSelect(const QString &sql)
{
    const QList<Token> t = tokenize(sql);
    // Only the first non-blank token decides, so a statement opening with a parenthesis gives
    // false.
    const qsizetype first = nextSolid(t, -1);
    return first < t.size()
           && (t[first].isWord(QLatin1StringView("SELECT")) || t[first].isWord(QLatin1StringView("WITH")));
}

} // namespace tivra::sql
