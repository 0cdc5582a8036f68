/*
 * Keeps the program-wide RECORDDEBUG flag and builds the logged form of a statement.
 * statementForLog walks the tokens from sql::tokenize and tracks whether the current term began
 * with a secret-looking name. It writes each parameter mark either as its bound value, formatted
 * by shown, or as a mask.
 */
#include "data/record_debug.h"

#include "data/sql/sql_tokens.h"

#include <QDate>
#include <QRegularExpression>

#include <atomic>

namespace tivra {

namespace {

std::atomic<bool> debugOn{false};

bool secretName(const QString &name)
{
    // The match is on a substring and ignores case, so names like SENHA_ATUAL or user_pwd count as
    // secret too.
    static const QRegularExpression secret(
        QStringLiteral("senha|passw|pwd|token|chave|secret|segredo"), QRegularExpression::CaseInsensitiveOption);
    return secret.match(name).hasMatch();
}

// What ends the comparison or assignment a secret name began (not parentheses: TRIM(senha) = ?).
bool endsTerm(const sql::Token &t)
{
    return t.is(u',') || t.isWord(QLatin1StringView("AND"))
           || t.isWord(QLatin1StringView("OR")) || t.isWord(QLatin1StringView("WHERE"))
           || t.isWord(QLatin1StringView("SET")) || t.isWord(QLatin1StringView("THEN"))
           || t.isWord(QLatin1StringView("ELSE")) || t.isWord(QLatin1StringView("WHEN"));
}

QString shown(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    // Booleans and numbers are written bare, booleans as 1 or 0. Dates are quoted in ISO form, and
    // every other type goes through sql::quoteText as text.
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return v.toString();
    case QMetaType::QDate:
        return sql::quoteText(v.toDate().toString(Qt::ISODate));
    default:
        return sql::quoteText(v.toString());
    }
}

} // namespace

bool recordDebug()
{
    return debugOn.load(std::memory_order_relaxed);
}

void setRecordDebug(bool on)
{
    debugOn.store(on, std::memory_order_relaxed);
}

QString statementForLog(const QString &sql, const QVariantList &params)
{
    static const QString masked = QStringLiteral("'***'");
    QString out;
    bool secret = false;
    int next = 0;
    // With "UPDATE t SET senha = ?, nome = ?" and params x and y, the log shows senha = '***' and
    // nome = 'y'. The comma ends the secret term, and the masked mark still uses up its value.
    for (const sql::Token &t : sql::tokenize(sql)) {
        if (t.kind == sql::Token::Word || t.kind == sql::Token::Name || t.kind == sql::Token::DoubleText) {
            if (endsTerm(t))
                secret = false;
            else if (secretName(t.text))
                secret = true;
        } else if (endsTerm(t)) {
            secret = false;
        }
        if (t.kind == sql::Token::Param) {
            // A numbered mark such as ?3 takes params[2] and leaves the running counter alone,
            // while a bare ? takes the next unnumbered value. A mark whose index falls outside
            // params is written as it stands.
            const int index = t.text.size() > 1 && t.text.at(0) == u'?' ? t.text.mid(1).toInt() - 1 : next++;
            out += secret ? masked : index >= 0 && index < params.size() ? shown(params.at(index)) : t.text;
        } else if (t.kind == sql::Token::Text && secret) {
            out += masked;
        } else {
            out += t.text;
        }
    }
    return out;
}

} // namespace tivra
