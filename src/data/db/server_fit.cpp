/*
 * Ties a value the server refused, or a value about to be sent, to its table, column and value.
 * walkWrites reads the column list and value expressions of an INSERT ... VALUES or an UPDATE ...
 * SET. oneValue reduces each expression to a parameter's position among the "?" marks, or to a
 * literal. writtenValues lists these before a statement runs, and judgedAsFile checks a value
 * against a column's FieldFit. After a refusal, fitRefusal reads the column and row from the
 * server's message, finds the written value and gets the column's declared type from
 * information_schema.
 */
#include "data/db/server_fit.h"

#include "data/db/field_fit.h"
#include "data/sql/sql_tokens.h"

#include <QRegularExpression>

#include <mysql.h>
#include <mysqld_error.h>
#include <sqlite3.h>

namespace tivra::db::server {

namespace {

QString bareName(const sql::Token &t)
{
    QString s = t.text;
    // Strips one quoting character from each end for a double-quoted, backticked or bracketed
    // name. A plain word is returned as it is.
    if (s.size() >= 2 && (s.front() == u'"' || s.front() == u'`' || s.front() == u'['))
        s = s.mid(1, s.size() - 2);
    return s;
}

bool isName(const sql::Token &t)
{
    return t.kind == sql::Token::Word || t.kind == sql::Token::Name || t.kind == sql::Token::DoubleText;
}

// What an expression is when it is one value: a parameter (its "?" counted from the start,
// 0-based, in `mark`) or a literal (in `literal`). False for anything else.
bool oneValue(const QList<sql::Token> &tokens, qsizetype from, qsizetype to, int &mark, QVariant &literal)
{
    // A negative number arrives as two tokens, "-" and the number. Only such a pair, or a single
    // token, counts as one value; "- 5" gives the literal -5.
    const bool negative = to - from == 2 && tokens.at(from).is(u'-') && tokens.at(from + 1).kind == sql::Token::Number;
    if (to - from != 1 && !negative)
        return false;
    const sql::Token &t = tokens.at(to - 1);
    switch (t.kind) {
    case sql::Token::Param: {
        if (negative)
            return false;
        // The mark is the number of parameter tokens before this one. That count matches the index
        // into ServerStatementText::marks only when every parameter is a bare "?", as in
        // translate()'s output.
        int before = 0;
        for (qsizetype i = 0; i < from; ++i)
            before += tokens.at(i).kind == sql::Token::Param ? 1 : 0;
        mark = before;
        return true;
    }
    case sql::Token::Number: {
        bool ok = false;
        // Every number literal becomes a double, including an integer such as 7.
        const double x = t.text.toDouble(&ok);
        literal = negative ? -x : x;
        return ok;
    }
    case sql::Token::Text:
        literal = sql::literalValue(t);
        return true;
    default:
        return false;
    }
}

// The pieces of a parenthesised list at `open`, split at its top-level commas: [from, to) pairs.
QList<QPair<qsizetype, qsizetype>> listItems(const QList<sql::Token> &tokens, qsizetype open)
{
    QList<QPair<qsizetype, qsizetype>> out;
    const qsizetype close = sql::matchingParen(tokens, open);
    // An unmatched "(" gives no items.
    if (close >= tokens.size())
        return out;
    qsizetype start = open + 1;
    int depth = 0;
    for (qsizetype i = open + 1; i < close; ++i) {
        if (tokens.at(i).is(u'('))
            ++depth;
        else if (tokens.at(i).is(u')'))
            --depth;
        else if (depth == 0 && tokens.at(i).is(u',')) {
            out.append({start, i});
            start = i + 1;
        }
    }
    // The last item is appended unconditionally, so "()" yields one empty range.
    out.append({start, close});
    return out;
}

// The whole values an INSERT ... (columns) VALUES (...), ... or an UPDATE ... SET writes, in
// order: `visit(column, row, from, to)` for each column given one expression [from, to), `row`
// counted from 1 among the lists of values (0 in an UPDATE: every row it changes); a false from
// `visit` stops the walk. The table is in `table` once read; false when the statement is not one
// of these.
template <typename Visit>
bool walkWrites(const QList<sql::Token> &t, QString &table, Visit visit)
{
    qsizetype i = 0;
    const auto word = [&](const char *w) { return i < t.size() && t.at(i).isWord(QLatin1StringView(w)); };
    if (word("INSERT") || word("REPLACE")) {
        ++i;
        // Modifier words are skipped in any order and in any number.
        while (word("IGNORE") || word("LOW_PRIORITY") || word("DELAYED") || word("HIGH_PRIORITY"))
            ++i;
        if (word("INTO"))
            ++i;
        if (i >= t.size() || !isName(t.at(i)))
            return false;
        table = bareName(t.at(i++));
        if (i >= t.size() || !t.at(i).is(u'('))
            return false;
        const auto columns = listItems(t, i);
        QStringList names;
        for (const auto &c : columns)
            names << (c.second - c.first == 1 ? bareName(t.at(c.first)) : QString());
        i = sql::matchingParen(t, i) + 1;
        // An INSERT with a column list but no VALUES, such as INSERT ... SELECT, is not walked.
        if (!(word("VALUES") || word("VALUE")))
            return false;
        ++i;
        for (int row = 1; i < t.size() && t.at(i).is(u'('); ++row) {
            const auto values = listItems(t, i);
            // A list of values whose item count differs from the column list is passed over, but
            // row still counts it.
            if (values.size() == columns.size())
                for (qsizetype c = 0; c < values.size(); ++c)
                    if (!names.at(c).isEmpty() && !visit(names.at(c), row, values.at(c).first, values.at(c).second))
                        return true;
            i = sql::matchingParen(t, i) + 1;
            if (i < t.size() && t.at(i).is(u','))
                ++i;
        }
        return true;
    }
    if (word("UPDATE")) {
        ++i;
        while (word("IGNORE") || word("LOW_PRIORITY"))
            ++i;
        if (i >= t.size() || !isName(t.at(i)))
            return false;
        table = bareName(t.at(i++));
        if (!word("SET"))
            return false;
        ++i;
        int depth = 0;
        qsizetype start = i;
        for (; i <= t.size(); ++i) {
            // Runs until i equals the size, so the last assignment, which ends where the statement
            // ends, is handled. depth keeps commas and keywords inside parentheses from ending an
            // assignment.
            const bool end = i == t.size()
                             || (depth == 0 && (t.at(i).is(u',') || t.at(i).isWord(QLatin1StringView("WHERE"))
                                                || t.at(i).isWord(QLatin1StringView("ORDER"))
                                                || t.at(i).isWord(QLatin1StringView("LIMIT"))));
            if (!end) {
                if (t.at(i).is(u'('))
                    ++depth;
                else if (t.at(i).is(u')'))
                    --depth;
                continue;
            }
            // name = expression
            if (i - start >= 3 && t.at(start + 1).is(u'=') && isName(t.at(start))
                && !visit(bareName(t.at(start)), 0, start + 2, i))
                return true;
            // Only "name = expression" with at least one expression token is visited. Anything
            // after WHERE, ORDER or LIMIT is never read.
            if (i == t.size() || !t.at(i).is(u','))
                break;
            start = i + 1;
        }
        return true;
    }
    return false;
}

// The statement's tokens without the blanks and comments between them.
QList<sql::Token> meaningfulTokens(const QString &sqlText)
{
    QList<sql::Token> t;
    for (const sql::Token &k : sql::tokenize(sqlText))
        if (!k.isBlank())
            t << k;
    return t;
}

// The value that fills `column` in an INSERT ... (columns) VALUES (...) or an UPDATE ... SET (its
// "?" in `mark`, or a literal), and the table written; false when the column takes an expression.
bool columnValue(const QString &sqlText, const QString &column, int row, QString &table, int &mark, QVariant &literal)
{
    const QList<sql::Token> t = meaningfulTokens(sqlText);
    bool one = false;
    walkWrites(t, table, [&](const QString &name, int r, qsizetype from, qsizetype to) {
        // An UPDATE's assignment (row 0) matches any reported row, while an INSERT's value must
        // come from the reported row. Column names compare without regard to case, and the walk
        // stops at the first match.
        if ((r != 0 && r != row) || name.compare(column, Qt::CaseInsensitive) != 0)
            return true;
        one = oneValue(t, from, to, mark, literal);
        return false;
    });
    return one;
}

QString columnType(st_mysql *mysql, const QString &table, const QString &column)
{
    const auto escaped = [mysql](const QString &s) {
        const QByteArray in = s.toUtf8();
        QByteArray out(in.size() * 2 + 1, '\0');
        // The buffer holds the worst case, with every byte escaped plus the terminator, and then
        // shrinks to the length the library returns.
        out.resize(qsizetype(mysql_real_escape_string(mysql, out.data(), in.constData(), (unsigned long)in.size())));
        return out;
    };
    // Both names are escaped into string literals. The table is looked up in lower case and the
    // column as the caller spelled it.
    const QByteArray query = "SELECT COLUMN_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
                             "TABLE_NAME = '"
                             + escaped(table.toLower()) + "' AND COLUMN_NAME = '" + escaped(column) + "'";
    if (mysql_real_query(mysql, query.constData(), (unsigned long)query.size()) != 0)
        return {};
    MYSQL_RES *rows = mysql_store_result(mysql);
    if (!rows)
        return {};
    QString type;
    // Only the first row is read, and a missing row or a NULL type gives an empty string.
    if (MYSQL_ROW row = mysql_fetch_row(rows); row && row[0])
        type = QString::fromUtf8(row[0]);
    mysql_free_result(rows);
    return type;
}

// The columns' types of a table, as the server describes them.
QList<QPair<QString, QString>> columnTypes(st_mysql *mysql, const QString &table)
{
    QList<QPair<QString, QString>> out;
    const QByteArray in = table.toLower().toUtf8();
    QByteArray escaped(in.size() * 2 + 1, '\0');
    escaped.resize(
        qsizetype(mysql_real_escape_string(mysql, escaped.data(), in.constData(), (unsigned long)in.size())));
    const QByteArray query = "SELECT COLUMN_NAME, COLUMN_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
                             "DATABASE() AND TABLE_NAME = '"
                             + escaped + "'";
    if (mysql_real_query(mysql, query.constData(), (unsigned long)query.size()) != 0)
        return out;
    MYSQL_RES *rows = mysql_store_result(mysql);
    if (!rows)
        return out;
    while (MYSQL_ROW row = mysql_fetch_row(rows))
        if (row[0] && row[1])
            out.append({QString::fromUtf8(row[0]).toLower(), QString::fromUtf8(row[1])});
    mysql_free_result(rows);
    return out;
}

} // namespace

QString writtenValues(const QString &nativeSql, std::vector<WrittenValue> &out)
{
    // Returns the table only for an INSERT or UPDATE that walkWrites reads. Expressions that are
    // not one value are left out, so out can hold fewer entries than the statement writes.
    out.clear();
    const QList<sql::Token> t = meaningfulTokens(nativeSql);
    QString table;
    // The row is ignored, so a column gets one entry for each list of values in a multi-row
    // INSERT.
    const bool written = walkWrites(t, table, [&](const QString &column, int, qsizetype from, qsizetype to) {
        WrittenValue v;
        v.column = column.toLower();
        if (oneValue(t, from, to, v.mark, v.literal))
            out.push_back(v);
        return true;
    });
    return written ? table : QString();
}

QHash<QString, FieldFit> tableFits(st_mysql *mysql, const QString &table)
{
    QHash<QString, FieldFit> out;
    for (const auto &[column, type] : columnTypes(mysql, table))
        out.insert(column, FieldFit::fromDeclaredType(type));
    return out;
}

bool judgedAsFile(const QString &table, const QString &column, const FieldFit &fit, const QVariant &value,
                  QVariant &sent, QString &refusal)
{
    // sent is left invalid unless the value must travel in another form. Here that happens only
    // when a double goes into a text field and is sent as its text.
    sent = QVariant();
    const int type = value.typeId();
    if (fit.kind == FieldFit::Text && (type == QMetaType::Double || type == QMetaType::Float)) {
        // The file keeps a number in a text field as SQLite writes it: 15 digits, a point always.
        char *written = sqlite3_mprintf("%!.15g", value.toDouble());
        const QString text = QString::fromUtf8(written);
        sqlite3_free(written);
        if (!fit.fitsText(text)) {
            refusal = fieldRefusal(table, column, fit, refusedValueText(fit, text));
            return false;
        }
        sent = text;
        return true;
    }
    if (fit.kind == FieldFit::Number && (type == QMetaType::Double || type == QMetaType::Float)) {
        if (!fit.fitsNumber(value.toDouble())) {
            refusal = fieldRefusal(table, column, fit, refusedValueText(fit, value));
            return false;
        }
        return true;
    }
    if (fit.kind == FieldFit::Number && type == QMetaType::QString) {
        // A number given as text is the number the file makes of it (a double), judged as one.
        bool ok = false;
        const double x = value.toString().trimmed().toDouble(&ok);
        // Text that does not parse as a number is let through for the server to judge.
        if (ok && !fit.fitsNumber(x)) {
            refusal = fieldRefusal(table, column, fit, refusedValueText(fit, x));
            return false;
        }
    }
    // Any other kind of field, or any other value type, passes without a verdict.
    return true;
}

bool isFitError(int code)
{
    // The server's codes for a text too long, a number out of range and a value the column's type
    // cannot take.
    return code == ER_DATA_TOO_LONG || code == ER_WARN_DATA_OUT_OF_RANGE || code == ER_TRUNCATED_WRONG_VALUE_FOR_FIELD;
}

QString fitRefusal(st_mysql *mysql, const ServerStatementText &text, const std::vector<QVariant> &params,
                   const QString &said)
{
    // "... for column 'nitems' at row 1", or "... for column `db`.`table`.`field` at row 1".
    static const QRegularExpression where(
        QStringLiteral("for column (?:'([^']*)'|(?:`[^`]*`\\.)*`([^`]*)`)(?: at row (\\d+))?"));
    const QRegularExpressionMatch m = where.match(said);
    if (!m.hasMatch())
        return {};
    // The first alternative captures a single-quoted column and the second the last backticked
    // part of a qualified name. The row is 1 when the message names none.
    const QString column = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
    const int row = m.captured(3).isEmpty() ? 1 : m.captured(3).toInt();
    QString table;
    int mark = -1;
    QVariant literal;
    // Reads text.sql, the translated statement, so mark counts the same "?" marks that text.marks
    // describes.
    const bool one = columnValue(text.sql, column, row, table, mark, literal);
    // An empty table means the statement was not an INSERT or UPDATE the walk reads, and no
    // refusal is built.
    if (table.isEmpty())
        return {};
    const FieldFit fit = FieldFit::fromDeclaredType(columnType(mysql, table, column));
    // A column whose declared type sets no limit gives no refusal text.
    if (fit.kind == FieldFit::Free)
        return {};
    QString value;
    // A literal is shown as it is. A mark is mapped through marks to its 1-based number and then
    // to params: with marks [2,3,4], mark 1 gives params[2]. An expression or an out-of-range mark
    // leaves the value empty, yet the refusal still names the table and column.
    if (one && mark < 0) {
        value = refusedValueText(fit, literal);
    } else if (one && mark < text.marks.size()) {
        const size_t parameter = size_t(text.marks.at(mark) - 1);
        if (parameter < params.size())
            value = refusedValueText(fit, params[parameter]);
    }
    return fieldRefusal(table, column, fit, value);
}

} // namespace tivra::db::server
