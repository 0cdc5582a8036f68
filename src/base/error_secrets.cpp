/*
 * Masks secrets in log text. A process-wide set of registered values is replaced literally and
 * case-sensitively, and then a case-insensitive pattern masks any value that follows a
 * password-like keyword and "=" or ":".
 */
#include "base/error_secrets.h"

#include <QRegularExpression>
#include <QSet>

namespace tivra {

namespace {

QSet<QString> &secrets()
{
    static QSet<QString> all;
    return all;
}

const QString mask = QStringLiteral("******");

} // namespace

void registerSecret(const QString &secret)
{
    // Very short values would mask ordinary words and numbers everywhere.
    if (secret.trimmed().size() >= 3)
        secrets().insert(secret);
}

void clearSecrets() { secrets().clear(); }

QString maskSecrets(QString text)
{
    // Each registered secret is replaced wherever it occurs, including inside longer words.
    for (const QString &secret : std::as_const(secrets()))
        text.replace(secret, mask);
    static const QRegularExpression named(
        QStringLiteral("\\b(senha|password|passwd|pwd|secret|token)(\\s*[=:]\\s*)('[^']*'|\"[^\"]*\"|[^\\s;,&]+)"),
        QRegularExpression::CaseInsensitiveOption);
    // The keyword and its separator are kept and only the value is masked: "senha = 'a b'" becomes
    // "senha = ******".
    text.replace(named, QStringLiteral("\\1\\2") + mask);
    return text;
}

} // namespace tivra
