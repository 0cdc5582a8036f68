/*
 * Splits an SQL text into tokens whose texts, joined, give the text back unchanged, and offers
 * helpers that walk a token list and quote or unquote literals. tokenize scans left to right and
 * picks a token kind from the current character and the one after it. The order of its tests
 * matters: a dot may start a dot word or a number, and a colon starts a parameter only before a
 * letter or underscore. Unterminated quotes, comments and bracketed names run to the end of the
 * text, so no character is lost. nextSolid and matchingParen return tokens.size() when they find
 * nothing.
 */
#include "data/sql/sql_tokens.h"

namespace tivra::sql {

namespace {

// Characters allowed inside a word or a :name parameter; # $ @ count as letters here, so a#1 is
// one Word token.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'#' || c == u'$' || c == u'@';
}

// Length of a quoted run starting at i with the quote q, doubled quotes inside; to the end of
// the text when unterminated.
qsizetype quotedLength(const QString &s, qsizetype i, QChar q)
{
    // Starts after the opening quote. For 'it''s' at i=0, the doubled quote at 3-4 is skipped and
    // the closing quote at 6 gives length 7.
    qsizetype j = i + 1;
    while (j < s.size()) {
        if (s.at(j) == q) {
            if (j + 1 < s.size() && s.at(j + 1) == q) {
                j += 2;
                continue;
            }
            return j + 1 - i;
        }
        ++j;
    }
    // An unterminated literal takes the rest of the text, so join still restores it.
    return s.size() - i;
}

// .T. .F. .Y. .N. .AND. .OR. .NOT., only where a name cannot end before the dot.
qsizetype dotWordLength(const QString &s, qsizetype i)
{
    // A dot right after a word character, a ] or a " belongs to a name, so no dot word starts
    // there.
    if (i > 0 && (isWordChar(s.at(i - 1)) || s.at(i - 1) == u']' || s.at(i - 1) == u'"'))
        return 0;
    static const QLatin1StringView words[] = {QLatin1StringView(".T."),   QLatin1StringView(".F."),
                                              QLatin1StringView(".Y."),   QLatin1StringView(".N."),
                                              QLatin1StringView(".AND."), QLatin1StringView(".OR."),
                                              QLatin1StringView(".NOT.")};
    for (QLatin1StringView w : words) {
        // Compared without case, so .and. and .AND. both match; mid() stops at the text's end, so
        // a word cut off there never matches.
        if (QStringView(s).mid(i, w.size()).compare(w, Qt::CaseInsensitive) == 0)
            return w.size();
    }
    return 0;
}

} // namespace

QList<Token> tokenize(const QString &s)
{
    QList<Token> out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    // Appends the next len characters as one token and moves i past them; each branch below calls
    // it once with at least one character, so the loop always advances.
    auto push = [&](Token::Kind kind, qsizetype len) {
        out.append(Token{kind, s.mid(i, len)});
        i += len;
    };
    while (i < n) {
        const QChar c = s.at(i);
        const QChar next = i + 1 < n ? s.at(i + 1) : QChar();
        if (c.isSpace()) {
            qsizetype j = i;
            while (j < n && s.at(j).isSpace())
                ++j;
            push(Token::Space, j - i);
        } else if (c == u'-' && next == u'-') {
            // A -- comment stops before the line break, which then starts the following Space
            // token.
            qsizetype j = s.indexOf(u'\n', i);
            push(Token::Comment, (j < 0 ? n : j) - i);
        } else if (c == u'/' && next == u'*') {
            qsizetype j = s.indexOf(QLatin1StringView("*/"), i + 2);
            push(Token::Comment, (j < 0 ? n : j + 2) - i);
        } else if (c == u'\'') {
            push(Token::Text, quotedLength(s, i, c));
        } else if (c == u'"') {
            push(Token::DoubleText, quotedLength(s, i, c));
        } else if (c == u'[' || c == u'`') {
            // A bracketed or back-quoted name runs to its closing character, with no doubling
            // inside; unclosed, it takes the rest.
            const qsizetype j = s.indexOf(c == u'[' ? u']' : u'`', i + 1);
            push(Token::Name, (j < 0 ? n : j + 1) - i);
        } else if (c == u'<' && QStringView(s).mid(i, 3) == QLatin1StringView("<!>")) {
            push(Token::RawMarker, 3);
        } else if (c == u'?' || (c == u':' && i + 1 < n && (next.isLetter() || next == u'_'))) {
            qsizetype j = i + 1;
            while (j < n && (c == u'?' ? s.at(j).isDigit() : isWordChar(s.at(j))))
                ++j;
            push(Token::Param, j - i);
        } else if (c == u'.' && dotWordLength(s, i) > 0) {
            push(Token::DotWord, dotWordLength(s, i));
        } else if (c.isDigit() || (c == u'.' && next.isDigit())) {
            qsizetype j = i;
            while (j < n && (s.at(j).isDigit() || s.at(j) == u'.'))
                ++j;
            if (j < n && (s.at(j) == u'e' || s.at(j) == u'E') && j + 1 < n
                && (s.at(j + 1).isDigit() || s.at(j + 1) == u'-' || s.at(j + 1) == u'+')) {
                j += 2;
                while (j < n && s.at(j).isDigit())
                    ++j;
            }
            push(Token::Number, j - i);
        } else if (isWordChar(c)) {
            qsizetype j = i;
            while (j < n && isWordChar(s.at(j)))
                ++j;
            push(Token::Word, j - i);
        } else {
            // Two-character operators stay together so that "<" ">" tests see them whole.
            static const QLatin1StringView pairs[] = {
                QLatin1StringView("<="), QLatin1StringView(">="), QLatin1StringView("<>"),
                QLatin1StringView("!="), QLatin1StringView("=="), QLatin1StringView("||")};
            qsizetype len = 1;
            // Only these pairs are kept together; any other character, such as a lone < or !, is a
            // one-character Punct.
            for (QLatin1StringView p : pairs) {
                if (QStringView(s).mid(i, 2) == p)
                    len = 2;
            }
            push(Token::Punct, len);
        }
    }
    return out;
}

QString join(const QList<Token> &tokens)
{
    QString out;
    for (const Token &t : tokens)
        out += t.text;
    return out;
}

qsizetype nextSolid(const QList<Token> &tokens, qsizetype i)
{
    // Starts from the token after i, so i itself is never returned even when it is solid.
    for (++i; i < tokens.size(); ++i) {
        if (!tokens.at(i).isBlank())
            return i;
    }
    return tokens.size();
}

qsizetype matchingParen(const QList<Token> &tokens, qsizetype open)
{
    // Parentheses inside Text, DoubleText or Name tokens are not Punct, so they are not counted.
    int depth = 0;
    for (qsizetype i = open; i < tokens.size(); ++i) {
        if (tokens.at(i).is(u'('))
            ++depth;
        else if (tokens.at(i).is(u')') && --depth == 0)
            return i;
    }
    return tokens.size();
}

QString quoteText(const QString &text)
{
    QString out = text;
    // Doubling each quote keeps the result one Text token: it's becomes 'it''s'.
    out.replace(u'\'', QLatin1StringView("''"));
    return u'\'' + out + u'\'';
}

QString quoteName(const QString &name)
{
    QString n = name;
    n.replace(u'"', QLatin1StringView("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QString literalValue(const Token &token)
{
    // Tokens other than Text or DoubleText come back as written.
    if (!token.isLiteral() || token.text.isEmpty())
        return token.text;
    const QChar q = token.text.at(0);
    // The closing quote is dropped only when present, so an unterminated 'abc gives abc.
    QString inner = token.text.mid(1);
    if (inner.endsWith(q))
        inner.chop(1);
    // Only doubled quotes of the token's own kind collapse: 'it''s' gives it's, while a " inside
    // it is left alone.
    inner.replace(QString(2, q), QString(q));
    return inner;
}

} // namespace tivra::sql
