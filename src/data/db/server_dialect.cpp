#include "data/db/server_dialect.h"

#include "data/sql/sql_tokens.h"

#include <errmsg.h>
#include <mysqld_error.h>

namespace tivra::db::server {

namespace {

using sql::Token;

struct Writer
{
    const QList<Token> &t;
    ServerStatementText &out;
    bool builtinsOnly = false; // for a generated column, which may call no stored routine

    qsizetype next(qsizetype i) const { return sql::nextSolid(t, i); }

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
        if (from < close || !args.isEmpty())
            args.append({from, close});
        return args;
    }

    QString range(qsizetype from, qsizetype to)
    {
        Writer inner{t, out, builtinsOnly, {}};
        inner.write(from, to);
        return inner.text;
    }

    // A call rewritten; false when the name is not one the server spells otherwise.
    bool call(const QString &name, qsizetype open, qsizetype close)
    {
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
            if ((upper == QLatin1String("RPAD") || upper == QLatin1String("PADR") || upper == QLatin1String("PADL"))
                && a.size() == 2)
                a << QStringLiteral("' '");
            text += renamed.value(upper) + u'(' + a.join(u',') + u')';
            return true;
        }
        if (upper == QLatin1String("TOTAL") && args.size() == 1) {
            argsText();
            text += QStringLiteral("COALESCE(SUM(") + a.first() + QStringLiteral("),0)");
            return true;
        }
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
            while (a.size() < 3)
                a << (a.size() == 1 ? QStringLiteral("10") : QStringLiteral("0"));
            bool fixedLength = false, fixedDecimals = false;
            const int length = a.at(1).trimmed().toInt(&fixedLength);
            const int decimals = a.at(2).trimmed().toInt(&fixedDecimals);
            if (builtinsOnly && fixedLength && fixedDecimals)
                text += str(a.first(), length, decimals);
            else
                text += QStringLiteral("XSTR(") + a.join(u',') + u')';
            return true;
        }
        return false;
    }

    void write(qsizetype from, qsizetype to)
    {
        for (qsizetype i = from; i < to; ++i) {
            const Token &k = t[i];
            if (k.kind == Token::Param) {
                param(k);
                continue;
            }
            if (k.kind == Token::Word) {
                const qsizetype n = next(i);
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
                if (n < to && t[n].is(u'(')) {
                    const qsizetype close = sql::matchingParen(t, n);
                    if (close < to && call(k.text, n, close)) {
                        i = close;
                        continue;
                    }
                }
                if (k.isWord(QLatin1StringView("rowid")) || k.isWord(QLatin1StringView("_rowid_"))
                    || k.isWord(QLatin1StringView("oid"))) {
                    text += QStringLiteral("sr_recno");
                    continue;
                }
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
};

} // namespace

ServerStatementText translate(const QString &sqliteSql)
{
    ServerStatementText out;
    const QList<Token> tokens = sql::tokenize(sqliteSql);
    // Up to the first ";": what follows may only be blanks and comments.
    qsizetype end = tokens.size();
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens[i].is(u';')) {
            end = i;
            out.multiple = sql::nextSolid(tokens, i) < tokens.size();
            break;
        }
    }
    Writer w{tokens, out, false, {}};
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
    return QStringLiteral("RPAD(%1,%2,' ')").arg(expression).arg(width);
}

// Built-ins a generated column accepts (no locale): CAST to DECIMAL rounds half away from zero.
QString str(const QString &expression, int length, int decimals)
{
    const QString digits = QStringLiteral("CAST(CAST(%1 AS DECIMAL(65,%2)) AS CHAR)").arg(expression).arg(decimals);
    return QStringLiteral("IF(CHAR_LENGTH(%1)>%2,REPEAT('*',%2),LPAD(%1,%2,' '))").arg(digits).arg(length);
}

// As the typed search folds a text (searchFolded): upper case, then the accents taken away.
QString searchText(const QString &expression)
{
    static const QString accented = QStringLiteral("ÁÀÂÃÉÈÊÍÌÎÓÒÔÕÚÙÛÜÇ");
    static const QString plain = QStringLiteral("AAAAEEEIIIOOOOUUUUC");
    QString out = QStringLiteral("UPPER(") + expression + u')';
    for (qsizetype i = 0; i < accented.size(); ++i)
        out = QStringLiteral("REPLACE(%1,'%2','%3')").arg(out, accented.at(i), plain.at(i));
    return out;
}

QString dtos(const QString &expression)
{
    return QStringLiteral("COALESCE(REPLACE(CAST(%1 AS CHAR(10)),'-',''),'        ')").arg(expression);
}

bool isUnreachable(int code)
{
    return code == CR_SERVER_GONE_ERROR || code == CR_SERVER_LOST || code == CR_CONNECTION_ERROR
           || code == CR_CONN_HOST_ERROR || code == CR_UNKNOWN_HOST || code == CR_SERVER_LOST_EXTENDED
           || code == ER_CONNECTION_KILLED || code == ER_SERVER_SHUTDOWN;
}

bool isBusy(int code)
{
    return code == ER_LOCK_WAIT_TIMEOUT || code == ER_LOCK_DEADLOCK;
}

} // namespace tivra::db::server
