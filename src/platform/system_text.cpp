/*
 * Splits script text into tokens numbered from 1.
 */
#include "platform/system_text.h"

#include <QStringList>

namespace tivra::sys {

QString STRTOKEN(const QString &text, int number, const QString &separator)
{
    if (number < 1)
        return {};
    const QChar sep = separator.isEmpty() ? QLatin1Char(' ') : separator.at(0);
    // For example, "a,,b" with "," gives an empty token 2 and "b" as token 3; only the blank
    // separator merges runs.
    const QStringList tokens = sep == QLatin1Char(' ') ? text.split(sep, Qt::SkipEmptyParts) : text.split(sep);
    return tokens.value(number - 1);
}

} // namespace tivra::sys
