/*
 * Builds each log entry in memory and appends it whole in one appendOwnFile call, after turning
 * the name into a local path and the text into Windows-1252. Every line gets CR LF unless it
 * already ends with one. Stamped entries get the clock's time before the first line and 23 blanks
 * before each further line.
 */
#include "base/log_file.h"

#include "base/clock.h"
#include "base/cp1252.h"
#include "base/folders.h"
#include "base/function_registry.h"
#include "base/own_regular_file.h"
#include "base/value_text.h"


namespace tivra {

namespace {

const QString crlf = QStringLiteral("\r\n");

QString withEnd(const QString &line) { return line.endsWith(crlf) ? line : line + crlf; }

// "dd/MM/yyyy HH:mm:ss" is 19 characters; with " => " it makes 23, the same as the blanks before
// further lines.
QString stampText() { return clock::now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QStringLiteral(" => "); }

void append(const QString &file, const QString &entry)
{
    // A blank or empty file name writes nothing.
    if (file.trimmed().isEmpty())
        return;
    // Never through a planted link or pipe, nor into a file that is not this user's own.
    appendOwnFile(localPath(file), cp1252::fromUnicode(entry));
}

} // namespace

void MLOGFILE(const QString &file, const QString &text, bool stamp)
{
    append(file, withEnd((stamp ? stampText() : QString()) + text));
}

void MLOGFILE(const QString &file, const ValueList &lines, bool stamp)
{
    QString entry;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Three stamped lines: the first gets the stamp, the second and third get 23 blanks;
        // unstamped lines get no prefix.
        const QString prefix = !stamp ? QString() : i == 0 ? stampText() : QString(23, QLatin1Char(' '));
        entry += withEnd(prefix + CVALTOCHAR(lines.at(i)));
    }
    append(file, entry);
}

void MLOGFILE(const QString &file, const QStringList &lines, bool stamp)
{
    ValueList values;
    for (const QString &l : lines)
        values.append(Value(l));
    MLOGFILE(file, values, stamp);
}

void registerLogFunctions(FunctionRegistry &r)
{
    const auto log = [](const Args &a) {
        const Value entry = arg(a, 1);
        // The stamp switch, the third argument, defaults to true. An array argument becomes one
        // line per element.
        if (entry.isArray())
            MLOGFILE(argText(a, 0), entry.list(), argBool(a, 2, true));
        else
            MLOGFILE(argText(a, 0), CVALTOCHAR(entry), argBool(a, 2, true));
        return Value();
    };
    r.add(QStringLiteral("MLOGFILE"), log);
    r.add(QStringLiteral("XLOGFILE"), log);
    r.add(QStringLiteral("LOGFILE"), log);
}

} // namespace tivra
