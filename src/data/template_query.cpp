#include "data/template_query.h"

#include "data/data_source.h"
#include "data/db/statement.h"
#include "data/db/transaction.h"
#include "data/sql/sql_tokens.h"

#include <QRegularExpression>

#include <optional>

namespace tivra {

namespace {

bool isPlainName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

bool oneOf(const QString &word, std::initializer_list<const char *> words)
{
    for (const char *w : words)
        if (word.compare(QLatin1StringView(w), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Server functions a read-only transaction still runs: they wait, hold or free named locks (the
// program's record locks among them), read the server's files or move sequences.
bool forbiddenOnServer(const QString &function)
{
    return oneOf(function, {"SLEEP", "BENCHMARK", "GET_LOCK", "RELEASE_LOCK", "RELEASE_ALL_LOCKS", "IS_FREE_LOCK",
                            "IS_USED_LOCK", "LOAD_FILE", "MASTER_POS_WAIT", "MASTER_GTID_WAIT", "SOURCE_POS_WAIT",
                            "NEXTVAL", "SETVAL", "LASTVAL"});
}

QString serverRefusal(const QString &sql)
{
    const QList<sql::Token> t = sql::tokenize(sql);
    for (qsizetype i = 0; i < t.size(); ++i) {
        const sql::Token &k = t.at(i);
        // The server reads "#", "--x" and "/*! */" otherwise than we do: "/*! */" even runs.
        if (k.kind == sql::Token::Comment || (k.kind == sql::Token::Word && k.text.contains(u'#')))
            return QStringLiteral("comentários não são aceitos");
        if (k.is(u';'))
            return QStringLiteral("apenas um comando");
        if (k.kind != sql::Token::Word)
            continue;
        if (k.isWord(QLatin1StringView("INTO")))
            return QStringLiteral("INTO grava fora da consulta");
        const qsizetype next = sql::nextSolid(t, i);
        if (next < t.size() && t.at(next).is(u'(') && forbiddenOnServer(k.text))
            return QStringLiteral("a função %1 não é aceita").arg(k.text.toUpper());
        if ((k.isWord(QLatin1StringView("FOR")) && next < t.size() && t.at(next).isWord(QLatin1StringView("UPDATE")))
            || (k.isWord(QLatin1StringView("LOCK")) && next < t.size() && t.at(next).isWord(QLatin1StringView("IN"))))
            return QStringLiteral("travas de registros não são aceitas");
    }
    return {};
}

QString conditionRefused(const QString &what, const QString &condition)
{
    return QStringLiteral("condição não aceita (%1): ").arg(what) + condition;
}

} // namespace

QString templateRefusal(TBQSADSDataSource &ds, const QString &sql)
{
    db::Connection &conn = ds.connection();
    const QString native = nativeSql(sql);
    {
        db::Statement probe(conn, native);
        if (probe.ok() && !probe.readOnly())
            return QStringLiteral("o comando altera dados");
    }
    return conn.isServer() ? serverRefusal(native) : QString();
}

bool runTemplateQuery(TBQSADSDataSource &ds, const QString &sql, const QVariantList &params, sql::Result &out)
{
    out = sql::Result();
    const QString why = templateRefusal(ds, sql);
    if (!why.isEmpty()) {
        ds.NewError(QStringLiteral("Os modelos de relatório só podem consultar dados (%1)\r\nSQL: ").arg(why) + sql, sql);
        return false;
    }
    db::Connection &conn = ds.connection();
    // On a server: a write of any kind, a stored function's too, is refused by the server.
    std::optional<db::Transaction> readOnly;
    if (conn.isServer() && conn.transactionDepth() == 0) {
        readOnly.emplace(conn, db::TxMode::ReadOnly);
        if (!readOnly->ok()) {
            ds.NewError(QStringLiteral("Não foi possível abrir a consulta do modelo só para leitura: ")
                            + conn.lastError().message,
                        sql);
            return false;
        }
    }
    bool ok = false;
    out = ds.QueryArray(sql, params, &ok);
    return ok; // the read-only transaction ends with nothing to keep
}

bool templateValueStatement(const QString &table, const QString &field, const QString &condition,
                            const QVariantList &params, QString &sql, QVariantList &bound, QString &why)
{
    if (!isPlainName(table)) {
        why = QStringLiteral("tabela inválida: ") + table;
        return false;
    }
    static const QRegularExpression shape(QStringLiteral("^\\s*(?:(COUNT|SUM|MIN|MAX|AVG)\\s*\\(\\s*([A-Za-z_][A-Za-z0-9_]*|\\*)"
                                                         "\\s*\\)|([A-Za-z_][A-Za-z0-9_]*))\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch f = shape.match(field);
    if (!f.hasMatch()
        || (f.captured(2) == QLatin1String("*") && f.captured(1).compare(QLatin1String("COUNT"), Qt::CaseInsensitive) != 0)) {
        why = QStringLiteral("campo inválido: ") + field;
        return false;
    }
    const QString column = f.captured(1).isEmpty() ? f.captured(3) : f.captured(1).toUpper() + u'(' + f.captured(2) + u')';
    // The condition: names, comparisons, AND/OR/NOT, a few functions of text and number, and
    // values, each value bound in its place.
    QString where;
    bound.clear();
    qsizetype given = 0;
    const QList<sql::Token> t = sql::tokenize(condition);
    for (qsizetype i = 0; i < t.size(); ++i) {
        const sql::Token &k = t.at(i);
        switch (k.kind) {
        case sql::Token::Space:
            where += u' ';
            break;
        case sql::Token::Text:
        case sql::Token::DoubleText:
            where += u'?';
            bound << sql::literalValue(k);
            break;
        case sql::Token::Number: {
            bool whole = false;
            const qlonglong n = k.text.toLongLong(&whole);
            where += u'?';
            bound << (whole ? QVariant(n) : QVariant(k.text.toDouble()));
            break;
        }
        case sql::Token::Param:
            if (k.text != QLatin1String("?") || given >= params.size()) {
                why = QStringLiteral("parâmetros da condição não conferem: ") + condition;
                return false;
            }
            where += u'?';
            bound << params.at(given++);
            break;
        case sql::Token::DotWord:
            where += k.text;
            break;
        case sql::Token::Word: {
            const qsizetype next = sql::nextSolid(t, i);
            const bool call = next < t.size() && t.at(next).is(u'(');
            const bool keyword = oneOf(k.text, {"AND", "OR", "NOT", "LIKE", "IS", "NULL", "IN", "BETWEEN"});
            const bool function = oneOf(k.text, {"UPPER", "LOWER", "TRIM", "LTRIM", "RTRIM", "SUBSTR", "LENGTH", "ABS",
                                                 "ROUND", "COALESCE", "IFNULL"});
            if (!isPlainName(k.text) || (call && !function && !k.isWord(QLatin1StringView("IN")))) {
                why = conditionRefused(k.text, condition);
                return false;
            }
            where += keyword ? k.text.toUpper() : k.text;
            break;
        }
        case sql::Token::Punct:
            if (k.text.size() != 1 || !QStringLiteral("()=<>!,+-*/").contains(k.text)) {
                why = conditionRefused(k.text, condition);
                return false;
            }
            where += k.text;
            break;
        default:
            why = conditionRefused(k.text, condition);
            return false;
        }
    }
    sql = QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table.toLower();
    if (!where.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + where.trimmed();
    return true;
}

} // namespace tivra
