/*
 * Rewrites a SQLite statement into MariaDB's dialect token by token. translate() cuts the text at
 * its first ";", works out token edits for INTEGER PRIMARY KEY columns of a CREATE TABLE, and runs
 * a Writer. The Writer renumbers parameters into plain "?" marks and rewrites calls, collations,
 * casts, rowid and upserts. Nested writers share one ServerStatementText, so parameter numbers
 * build up in the order the tokens appear. generatedExpression() writes with built-ins only and
 * joins "||" parts with CONCAT. The remaining functions build server-side expressions and session
 * statements, or sort client error codes.
 */
#include "data/db/server_dialect.h"

#include "data/sql/sql_tokens.h"

#include <errmsg.h>
#include <mysqld_error.h>

namespace tivra::db::server {

namespace {

using sql::Token;

// Appends the MariaDB form of a token range to text, while out collects the parameter marks it
// meets. When edits is set, the tokens it names are replaced outright by its text. Aggregate
// initialisation runs in member order: t, out, builtinsOnly, text, edits.
struct Writer
{
    const QList<Token> &t;
    ServerStatementText &out;
    bool builtinsOnly = false; // for a generated column, which may call no stored routine

    qsizetype next(qsizetype i) const { return sql::nextSolid(t, i); }

    // Each parameter becomes one "?" and its number goes into out.marks. A named parameter keeps
    // the number it got when first seen, or else takes the next count. ?N uses N and raises the
    // count to it, and a bare ? takes the next count. For example, "?2, :a, ?" gives marks 2, 3, 4
    // and a parameterCount of 4.
    void param(const Token &k)
    {
        int number = 0;
        if (k.text.size() > 1 && !k.text.startsWith(u'?')) { // :name, as SQLite numbers them
            const auto seen = out.named.constFind(k.text);
            number = seen != out.named.constEnd() ? *seen : ++out.parameterCount;
            out.named.insert(k.text, number);
        } else if (k.text.size() > 1) {
            number = k.text.mid(1).toInt();
            out.parameterCount = std::max(out.parameterCount, number);
        } else {
            number = ++out.parameterCount;
        }
        out.marks << number;
        text += u'?';
    }

    // Top-level arguments of the call whose "(" is at open: token ranges [from, to).
    QList<std::pair<qsizetype, qsizetype>> arguments(qsizetype open, qsizetype close) const
    {
        // Only commas at depth 0 split the arguments, so a comma inside a nested call stays within
        // its argument.
        QList<std::pair<qsizetype, qsizetype>> args;
        int depth = 0;
        qsizetype from = open + 1;
        for (qsizetype i = open + 1; i < close; ++i) {
            if (t[i].is(u'('))
                ++depth;
            else if (t[i].is(u')'))
                --depth;
            else if (depth == 0 && t[i].is(u',')) {
                args.append({from, i});
                from = i + 1;
            }
        }
        // "f()" gives no arguments, while "f(a,)" still gives a trailing empty range after the
        // comma.
        if (from < close || !args.isEmpty())
            args.append({from, close});
        return args;
    }

    QString range(qsizetype from, qsizetype to)
    {
        // A nested writer over the same out and edits, starting with empty text. Parameters inside
        // arguments are therefore numbered in the order they appear, and edits still apply within
        // them.
        Writer inner{t, out, builtinsOnly, {}, edits};
        inner.write(from, to);
        return inner.text;
    }

    // A call rewritten; false when the name is not one the server spells otherwise.
    bool call(const QString &name, qsizetype open, qsizetype close)
    {
        // Functions whose arguments pass through unchanged under the server's name.
        static const QHash<QString, QString> renamed{
            {QStringLiteral("IIF"), QStringLiteral("IF")},      {QStringLiteral("LENGTH"), QStringLiteral("CHAR_LENGTH")},
            {QStringLiteral("PADR"), QStringLiteral("RPAD")},   {QStringLiteral("PADL"), QStringLiteral("LPAD")},
            {QStringLiteral("XLEFT"), QStringLiteral("LEFT")},  {QStringLiteral("XRIGHT"), QStringLiteral("RIGHT")},
            {QStringLiteral("ALLTRIM"), QStringLiteral("TRIM")}, {QStringLiteral("REPLICATE"), QStringLiteral("REPEAT")},
        };
        const QString upper = name.toUpper();
        const auto args = arguments(open, close);
        QStringList a;
        const auto argsText = [&] {
            for (const auto &[from, to] : args)
                a << range(from, to);
        };
        if (renamed.contains(upper)) {
            argsText();
            // PADR and PADL called with two arguments get a blank as the pad string, which the
            // server's RPAD and LPAD require as a third argument.
            if ((upper == QLatin1String("RPAD") || upper == QLatin1String("PADR") || upper == QLatin1String("PADL"))
                && a.size() == 2)
                a << QStringLiteral("' '");
            text += renamed.value(upper) + u'(' + a.join(u',') + u')';
            return true;
        }
        if (upper == QLatin1String("TOTAL") && args.size() == 1) {
            argsText();
            // COALESCE turns the NULL that SUM gives over no values into 0.
            text += QStringLiteral("COALESCE(SUM(") + a.first() + QStringLiteral("),0)");
            return true;
        }
        // The optional digits argument is copied after the DECIMAL cast, so ROUND(x,2) keeps its
        // 2.
        if (upper == QLatin1String("ROUND") && !args.isEmpty() && args.size() <= 2) {
            argsText();
            // Through the shortest text of the double, so 2.675 rounds as the 2.675 it was typed as.
            text += QStringLiteral("ROUND(CAST(CAST(CAST(") + a.first() + QStringLiteral(" AS DOUBLE) AS CHAR) AS DECIMAL(65,30))")
                    + (a.size() == 2 ? u',' + a.at(1) : QString()) + u')';
            return true;
        }
        if (upper == QLatin1String("SEARCHTEXT") && args.size() == 1) {
            argsText();
            text += searchText(a.first());
            return true;
        }
        if (upper == QLatin1String("GROUP_CONCAT") && args.size() == 2) {
            argsText();
            text += QStringLiteral("GROUP_CONCAT(") + a.first() + QStringLiteral(" SEPARATOR ") + a.at(1) + u')';
            return true;
        }
        if (upper == QLatin1String("DTOS") && args.size() == 1) {
            argsText();
            text += dtos(a.first());
            return true;
        }
        if (upper == QLatin1String("STR") && !args.isEmpty() && args.size() <= 3) {
            argsText();
            // A missing length and number of decimals default to 10 and 0, so STR(x) becomes
            // XSTR(x,10,0).
            while (a.size() < 3)
                a << (a.size() == 1 ? QStringLiteral("10") : QStringLiteral("0"));
            bool fixedLength = false, fixedDecimals = false;
            const int length = a.at(1).trimmed().toInt(&fixedLength);
            const int decimals = a.at(2).trimmed().toInt(&fixedDecimals);
            // The inline built-in form is used only when writing for a generated column and both
            // widths are integer literals. Every other STR becomes a call to the stored XSTR
            // routine.
            if (builtinsOnly && fixedLength && fixedDecimals)
                text += str(a.first(), length, decimals);
            else
                text += QStringLiteral("XSTR(") + a.join(u',') + u')';
            return true;
        }
        return false;
    }

    // Copies each token's text unless a rule rewrites it, and edits win over every other rule. A
    // rewrite that consumes several tokens sets i to the last one it used, so the loop's ++i
    // resumes after it.
    void write(qsizetype from, qsizetype to)
    {
        for (qsizetype i = from; i < to; ++i) {
            const Token &k = t[i];
            if (edits) {
                if (const auto e = edits->constFind(i); e != edits->constEnd()) {
                    text += *e;
                    continue;
                }
            }
            if (k.kind == Token::Param) {
                param(k);
                continue;
            }
            if (k.kind == Token::Word) {
                const qsizetype n = next(i);
                // A dropped or replaced collation skips both COLLATE and its name, by moving i to
                // the name.
                if (k.isWord(QLatin1StringView("COLLATE")) && n < to && t[n].kind == Token::Word) {
                    const QString c = t[n].text.toUpper();
                    if (c == QLatin1String("RTRIM") || c == QLatin1String("NOCASE")) {
                        i = n;
                        continue;
                    }
                    if (c == QLatin1String("BINARY")) {
                        text += QStringLiteral("COLLATE utf8mb4_bin");
                        i = n;
                        continue;
                    }
                }
                // A call is tried only when its matching ")" lies inside the range. An unknown
                // name falls through and is copied, and its parenthesis and arguments are then
                // written token by token by later turns of the loop.
                if (n < to && t[n].is(u'(')) {
                    const qsizetype close = sql::matchingParen(t, n);
                    if (close < to && call(k.text, n, close)) {
                        i = close;
                        continue;
                    }
                }
                // Every spelling of SQLite's row number maps to the sr_recno column.
                if (k.isWord(QLatin1StringView("rowid")) || k.isWord(QLatin1StringView("_rowid_"))
                    || k.isWord(QLatin1StringView("oid"))) {
                    text += QStringLiteral("sr_recno");
                    continue;
                }
                // Matches only a type followed directly by ")", the tail of CAST(x AS TEXT). AS
                // before an alias, or before any other type, is copied unchanged.
                if (k.isWord(QLatin1StringView("AS")) && n < to && t[n].kind == Token::Word) {
                    const qsizetype after = next(n);
                    const QString type = t[n].text.toUpper();
                    if (after < to && t[after].is(u')')
                        && (type == QLatin1String("TEXT") || type == QLatin1String("INTEGER") || type == QLatin1String("REAL"))) {
                        text += QStringLiteral("AS ")
                                + (type == QLatin1String("TEXT") ? QStringLiteral("CHAR")
                                   : type == QLatin1String("INTEGER") ? QStringLiteral("SIGNED")
                                                                       : QStringLiteral("DOUBLE"));
                        i = n;
                        continue;
                    }
                }
                // Any other conflict clause after INSERT OR is copied as written.
                if (k.isWord(QLatin1StringView("INSERT")) && n < to && t[n].isWord(QLatin1StringView("OR"))) {
                    const qsizetype what = next(n);
                    if (what < to && t[what].isWord(QLatin1StringView("REPLACE"))) {
                        text += QStringLiteral("REPLACE");
                        i = what;
                        continue;
                    }
                    if (what < to && t[what].isWord(QLatin1StringView("IGNORE"))) {
                        text += QStringLiteral("INSERT IGNORE");
                        i = what;
                        continue;
                    }
                }
            }
            text += k.text;
        }
    }

    QString text;
    const QHash<qsizetype, QString> *edits = nullptr; // tokens written otherwise, by index
};

// The unquoted name a column definition starts with, in lower case.
QString columnName(const Token &k)
{
    // A name written as a string literal gives its value. A bracketed or backticked name has one
    // character stripped from each end.
    if (k.kind == Token::Word)
        return k.text.toLower();
    if (k.isLiteral())
        return sql::literalValue(k).toLower();
    return k.text.mid(1, k.text.size() - 2).toLower(); // [name] or `name`
}

// SQLite numbers a column declared INTEGER PRIMARY KEY by itself (it is the row's own number,
// as the console's and the scripts' tables expect); the server numbers only an AUTO_INCREMENT
// column. In a CREATE TABLE, such a column becomes a BIGINT (the range of SQLite's row number)
// that the server numbers: the edits to the statement's tokens, none for any other statement.
QHash<qsizetype, QString> rowNumberColumns(const QList<Token> &t, qsizetype end)
{
    QHash<qsizetype, QString> edits;
    const auto solid = [&](qsizetype i) { return sql::nextSolid(t, i); };
    // Starts at the first solid token: token 0 itself when it is not blank, else the next solid
    // one.
    qsizetype i = !t.isEmpty() && !t.first().isBlank() ? 0 : solid(0);
    if (i >= end || !t[i].isWord(QLatin1StringView("CREATE")))
        return edits;
    i = solid(i);
    if (i < end && (t[i].isWord(QLatin1StringView("TEMP")) || t[i].isWord(QLatin1StringView("TEMPORARY"))))
        i = solid(i);
    if (i >= end || !t[i].isWord(QLatin1StringView("TABLE")))
        return edits;
    qsizetype open = i;
    // Looks for the column list's "(" and gives up on CREATE TABLE ... AS SELECT, which has no
    // definitions to edit.
    while (open < end && !t[open].is(u'(')) {
        if (t[open].isWord(QLatin1StringView("AS"))) // CREATE TABLE ... AS SELECT
            return edits;
        ++open;
    }
    // An unmatched "(" ends the search with no edits.
    const qsizetype close = open < end ? sql::matchingParen(t, open) : end;
    if (close >= end)
        return edits;
    // Without a row number the key is an ordinary column (and the server refuses the clause anyway).
    for (qsizetype w = solid(close); w < end; w = solid(w))
        if (t[w].isWord(QLatin1StringView("ROWID")))
            return edits;
    struct Column
    {
        qsizetype type = -1; // the INTEGER token
        qsizetype key = -1;  // the KEY token of its PRIMARY KEY, if it has one
        bool numbered = false;
    };
    QHash<QString, Column> integers;
    QString tableKey; // the one column of a PRIMARY KEY (...) clause
    qsizetype from = open + 1;
    int depth = 0;
    // Runs up to close inclusive, so the last definition, which ends at ")" rather than at a
    // comma, is handled too. Past the depth count, the body is reached only at a top-level comma
    // or at close.
    for (qsizetype k = open + 1; k <= close; ++k) {
        if (k < close && t[k].is(u'('))
            ++depth;
        else if (k < close && t[k].is(u')'))
            --depth;
        if (k < close && !(depth == 0 && t[k].is(u',')))
            continue;
        // A definition [from, k).
        const qsizetype a = t[from].isBlank() ? solid(from) : from;
        from = k + 1;
        if (a >= k)
            continue;
        // A table constraint PRIMARY KEY (name) with exactly one column records that column. A
        // composite key, or any other layout, records nothing.
        if (t[a].isWord(QLatin1StringView("PRIMARY"))) {
            const qsizetype key = solid(a), paren = solid(key), name = solid(paren), shut = solid(name);
            if (shut < k && t[paren].is(u'(') && t[shut].is(u')') && t[name].kind != Token::Punct)
                tableKey = columnName(t[name]);
            continue;
        }
        // A definition needs a name followed by INTEGER, and a punctuation token in the name's
        // place skips it.
        const qsizetype b = solid(a);
        // Only the type INTEGER itself: "INTEGER(11)" or "INT" makes no row number in SQLite.
        if (b >= k || !t[b].isWord(QLatin1StringView("INTEGER")) || t[a].kind == Token::Punct
            || (solid(b) < k && t[solid(b)].is(u'(')))
            continue;
        Column c;
        c.type = b;
        // Scans the rest of the definition for its own PRIMARY KEY, an existing AUTO_INCREMENT and
        // SQLite's AUTOINCREMENT.
        for (qsizetype x = solid(b); x < k; x = solid(x)) {
            if (t[x].isWord(QLatin1StringView("PRIMARY")) && solid(x) < k && t[solid(x)].isWord(QLatin1StringView("KEY")))
                c.key = solid(x);
            else if (t[x].isWord(QLatin1StringView("AUTO_INCREMENT")))
                c.numbered = true;
            else if (t[x].isWord(QLatin1StringView("AUTOINCREMENT")))
                edits.insert(x, QString()); // SQLite's word; the server's is added below
        }
        if (c.key >= 0) {
            const qsizetype order = solid(c.key);
            if (order < k && t[order].isWord(QLatin1StringView("DESC"))) // not the row number in SQLite
                continue;
            // An explicit ASC after the key is blanked out, and the rest of the clause is kept.
            if (order < k && t[order].isWord(QLatin1StringView("ASC")))
                edits.insert(order, QString());
        }
        // Keyed by lower-case name so that the table key, which columnName also lowers, finds its
        // column in any case. Because the table key is resolved after this loop, its constraint
        // may come before or after the column.
        integers.insert(columnName(t[a]), c);
    }
    // For example, "CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, n TEXT)" loses
    // AUTOINCREMENT and gets "BIGINT AUTO_INCREMENT" in place of INTEGER. The result is "id BIGINT
    // AUTO_INCREMENT PRIMARY KEY".
    for (auto it = integers.cbegin(); it != integers.cend(); ++it) {
        const Column &c = it.value();
        // A column qualifies through its own PRIMARY KEY or by being the single column of the
        // table key.
        if (c.key < 0 && it.key() != tableKey)
            continue;
        // A column already marked AUTO_INCREMENT only has its type widened, so the word is never
        // written twice.
        edits.insert(c.type, c.numbered ? QStringLiteral("BIGINT") : QStringLiteral("BIGINT AUTO_INCREMENT"));
    }
    return edits;
}

} // namespace

ServerStatementText translate(const QString &sqliteSql)
{
    ServerStatementText out;
    const QList<Token> tokens = sql::tokenize(sqliteSql);
    // Up to the first ";": what follows may only be blanks and comments.
    qsizetype end = tokens.size();
    // Only the first statement is written. multiple is set only when a solid token follows the
    // ";", so a lone trailing ";" is accepted.
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens[i].is(u';')) {
            end = i;
            out.multiple = sql::nextSolid(tokens, i) < tokens.size();
            break;
        }
    }
    const QHash<qsizetype, QString> edits = rowNumberColumns(tokens, end);
    // builtinsOnly is false and text starts empty. The edits point at a local that outlives the
    // writer.
    Writer w{tokens, out, false, {}, &edits};
    w.write(0, end);
    out.sql = w.text.trimmed();
    return out;
}

QString generatedExpression(const QString &sqliteExpression)
{
    ServerStatementText out;
    const QList<Token> tokens = sql::tokenize(sqliteExpression);
    // "||" is joined by CONCAT: a stored generated column must not depend on the session's mode.
    QStringList parts;
    int depth = 0;
    qsizetype from = 0;
    const auto part = [&](qsizetype to) {
        // Each part is written by its own writer with builtinsOnly set. They share out so
        // parameters keep counting, but out is dropped when the function returns.
        Writer w{tokens, out, true, {}};
        w.write(from, to);
        parts << w.text.trimmed();
    };
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens[i].is(u'('))
            ++depth;
        else if (tokens[i].is(u')'))
            --depth;
        else if (depth == 0 && tokens[i].kind == Token::Punct && tokens[i].text == QLatin1String("||")) {
            part(i);
            from = i + 1;
        }
    }
    part(tokens.size());
    // For example, "a || b" becomes CONCAT(a,b). An expression with no top-level "||" is returned
    // as its single part.
    return parts.size() == 1 ? parts.first() : QStringLiteral("CONCAT(") + parts.join(u',') + u')';
}

QStringList splitScript(const QString &sql)
{
    QStringList statements;
    const QList<Token> tokens = sql::tokenize(sql);
    QString current;
    bool solid = false;
    for (const Token &k : tokens) {
        if (k.is(u';')) {
            // Each piece is translated on its own, so its parameter numbers start over. A piece of
            // only blanks and comments is dropped.
            if (solid)
                statements << translate(current).sql;
            current.clear();
            solid = false;
            continue;
        }
        current += k.text;
        solid = solid || !k.isBlank();
    }
    if (solid)
        statements << translate(current).sql;
    return statements;
}

QStringList sessionSetup()
{
    // These modes let SQLite-style text run: double quotes name identifiers, "||" concatenates and
    // a backslash is an ordinary character in strings. The strict mode makes an oversized or
    // out-of-range value an error instead of a silent truncation. Lock waits give up after one
    // second.
    return {QStringLiteral("SET SESSION sql_mode = 'ANSI_QUOTES,PIPES_AS_CONCAT,NO_BACKSLASH_ESCAPES,"
                           "STRICT_ALL_TABLES,NO_ENGINE_SUBSTITUTION,ERROR_FOR_DIVISION_BY_ZERO', "
                           "SESSION autocommit = 1, SESSION innodb_lock_wait_timeout = 1"),
            QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED")};
}

QStringList routines()
{
    // STR as xBase writes it: rounded half away from zero, right-aligned, stars when too wide.
    return {QStringLiteral(
        "CREATE FUNCTION IF NOT EXISTS XSTR(n DOUBLE, l INT, d INT) RETURNS VARCHAR(255) "
        "DETERMINISTIC NO SQL COMMENT 'Tivra: STR()' "
        "RETURN IF(n IS NULL, NULL, IF(CHAR_LENGTH(REPLACE(FORMAT(CAST(CAST(n AS CHAR) AS DECIMAL(65,30)), d), ',', '')) > l, "
        "REPEAT('*', l), LPAD(REPLACE(FORMAT(CAST(CAST(n AS CHAR) AS DECIMAL(65,30)), d), ',', ''), l, ' ')))")};
}

QString padded(const QString &expression, int width)
{
    // Pads with blanks on the right up to width. RPAD also cuts a longer text down to width.
    return QStringLiteral("RPAD(%1,%2,' ')").arg(expression).arg(width);
}

// Built-ins a generated column accepts (no locale): CAST to DECIMAL rounds half away from zero.
QString str(const QString &expression, int length, int decimals)
{
    // For example, str("x",5,2) with x at 3.14159 casts to 3.14, whose four characters are padded
    // to " 3.14". A value needing more than five characters gives "*****".
    const QString digits = QStringLiteral("CAST(CAST(%1 AS DECIMAL(65,%2)) AS CHAR)").arg(expression).arg(decimals);
    return QStringLiteral("IF(CHAR_LENGTH(%1)>%2,REPEAT('*',%2),LPAD(%1,%2,' '))").arg(digits).arg(length);
}

// As the typed search folds a text (searchFolded): upper case, then the accents taken away.
QString searchText(const QString &expression)
{
    // Each accented capital is paired by position with the plain letter at the same index, so the
    // two strings must stay the same length. UPPER runs first, so only capitals need replacing.
    static const QString accented = QStringLiteral("ÁÀÂÃÉÈÊÍÌÎÓÒÔÕÚÙÛÜÇ");
    static const QString plain = QStringLiteral("AAAAEEEIIIOOOOUUUUC");
    QString out = QStringLiteral("UPPER(") + expression + u')';
    for (qsizetype i = 0; i < accented.size(); ++i)
        out = QStringLiteral("REPLACE(%1,'%2','%3')").arg(out, accented.at(i), plain.at(i));
    return out;
}

QString dtos(const QString &expression)
{
    // Removing the dashes from a date's YYYY-MM-DD text gives YYYYMMDD. A NULL date becomes eight
    // blanks, keeping the key the same width.
    return QStringLiteral("COALESCE(REPLACE(CAST(%1 AS CHAR(10)),'-',''),'        ')").arg(expression);
}

bool isUnreachable(int code)
{
    // A lost or refused link, and a server that shut down or killed the connection, all count as
    // unreachable.
    return code == CR_SERVER_GONE_ERROR || code == CR_SERVER_LOST || code == CR_CONNECTION_ERROR
           || code == CR_CONN_HOST_ERROR || code == CR_UNKNOWN_HOST || code == CR_SERVER_LOST_EXTENDED
           || code == ER_CONNECTION_KILLED || code == ER_SERVER_SHUTDOWN;
}

bool isBusy(int code)
{
    return code == ER_LOCK_WAIT_TIMEOUT || code == ER_LOCK_DEADLOCK;
}

} // namespace tivra::db::server
