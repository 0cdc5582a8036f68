#pragma once
#include <QList>
#include <QString>

namespace tivra::sql {

// A lexical piece of an SQL text. Joining every token's text gives the text back unchanged,
// which lets the rewriter and the clause splitter edit around literals without touching them.
struct Token
{
    enum Kind {
        Space,      // blanks, tabs, line breaks
        Comment,    // -- to the end of the line, /* ... */
        Word,       // name or keyword (letters, digits, _, #, $, @)
        Number,     // 12, 12.5, .5
        Text,       // 'single quoted', '' inside
        DoubleText, // "double quoted": a text in the dialect, not a name
        Name,       // [bracketed] or `back-quoted`
        DotWord,    // .T. .F. .AND. .OR. .NOT.
        Param,      // ?  ?1  :name
        RawMarker,  // <!>
        Punct,      // anything else: ( ) , ; = < > + ...
    };
    Kind kind;
    QString text;

    bool isBlank() const { return kind == Space || kind == Comment; }
    bool isWord(QLatin1StringView w) const
    {
        return kind == Word && text.compare(w, Qt::CaseInsensitive) == 0;
    }
    bool is(QChar c) const { return kind == Punct && text.size() == 1 && text.at(0) == c; }
    // A literal whose contents no rewrite may change.
    bool isLiteral() const { return kind == Text || kind == DoubleText; }
};

QList<Token> tokenize(const QString &sql);
QString join(const QList<Token> &tokens);
// Index of the next token after i that is not blank; tokens.size() when none.
qsizetype nextSolid(const QList<Token> &tokens, qsizetype i);
// Index of the ")" that closes the "(" at open; tokens.size() when unbalanced.
qsizetype matchingParen(const QList<Token> &tokens, qsizetype open);

// The text of a single-quoted SQL literal for any text: quotes doubled.
QString quoteText(const QString &text);
// A name in double quotes, quotes inside doubled: for statements run as written (never
// through the dialect rewriter, which reads double quotes as texts).
QString quoteName(const QString &name);
// The contents of a Text or DoubleText token, quotes undone.
QString literalValue(const Token &token);

} // namespace tivra::sql
