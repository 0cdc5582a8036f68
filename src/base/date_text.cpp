/*
 * Converts dates and times of day between QDate/QDateTime and the text shapes templates use, and
 * registers each conversion in the FunctionRegistry so templates can call it by name. The text
 * readers answer a wrong shape with the empty (invalid) QDate. The writers turn an invalid date
 * into a blank mask of the same width, so a column of dates keeps its alignment. TD2JUL and
 * SECONDSTOTIME's registration build on the helpers above them, and TD2JUL reads its time through
 * TIMETOSECONDS, which takes fixed positions of an hh:mm:ss text.
 */
#include "base/date_text.h"

#include "base/calendar.h"
#include "base/clock.h"
#include "base/error_object.h"
#include "base/function_registry.h"
#include "base/numbers.h"
#include "base/xbase_format.h"

#include <QRegularExpression>

#include <cmath>

namespace tivra {

namespace {

// The value of `length` characters of `text` from `from`, read through textToNumber and cut to a
// whole number by the int conversion.
int number(const QString &text, qsizetype from, qsizetype length)
{
    return int(textToNumber(text.mid(from, length)));
}

bool isDigits(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    return digits.match(text).hasMatch();
}

} // namespace

// Only exactly eight characters after trimming, all digits, are read; any other length or a
// non-digit gives the empty date, and digits naming no real day (a month of 13) do too, since
// QDate rejects them.
QDate STOD(const QString &yyyymmdd)
{
    const QString t = yyyymmdd.trimmed();
    if (t.size() != 8 || !isDigits(t))
        return {};
    return QDate(t.left(4).toInt(), t.mid(4, 2).toInt(), t.mid(6, 2).toInt());
}

// Reads a yyyy-mm-dd shape by position: the year from characters 0 to 3, the month from 5 and 6,
// the day from the last two, so the separators are never checked. A day outside 1 to 31, a month
// outside 1 to 12 or a year of 2000 or earlier gives the empty date.
QDate AAMMDD2D(const QString &text)
{
    const int day = number(text.right(2), 0, 2);
    const int month = number(text, 5, 2);
    const int year = number(text, 0, 4);
    if (day < 1 || day > 31 || month < 1 || month > 12 || year <= 2000)
        return {};
    return MDATA(day, month, year);
}

QDate MMDDYYYTODATA(const QString &text)
{
    // Anchored only at the start, so text after the four-digit year still passes; the month comes
    // first and the day second, and the year part is read through textToNumber.
    static const QRegularExpression shape(QStringLiteral("^\\s*\\d{1,2}/\\d{1,2}/\\d{4}"));
    if (!shape.match(text).hasMatch())
        return {};
    const QStringList parts = text.trimmed().split(QLatin1Char('/'));
    return MDATA(parts.at(1).toInt(), parts.at(0).toInt(), int(textToNumber(parts.at(2))));
}

QString MMDDYYYY(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("MM/dd/yyyy")) : QStringLiteral("  /  /    ");
}

QString AAAAMMDD(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("    -  -  ");
}

QString DATAHORA()
{
    const QDateTime now = clock::now();
    return dateToText(now.date()) + QLatin1Char('-') + now.time().toString(QStringLiteral("HHmmss"));
}

QString TTOC(const QDateTime &timestamp)
{
    return timestamp.isValid() ? timestamp.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss.zzz")) : QString();
}

// Hours, minutes and seconds sit at positions 0, 3 and 6, so "01:02:05" gives 3600 + 120 + 5 =
// 3725.
int TIMETOSECONDS(const QString &t)
{
    return number(t, 0, 2) * 3600 + number(t, 3, 2) * 60 + number(t, 6, 2);
}

double TD2JUL(const QDate &date, const QString &time)
{
    // An invalid date counts as day 0, far before the base. For the day after the base at
    // "01:02:05" the result is 1 + 3725 / 100000 = 1.03725; the last second of a day, 86399, adds
    // only 0.86399, so no time reaches the next day's value.
    static const qint64 base = QDate(1900, 1, 1).toJulianDay();
    const qint64 days = (date.isValid() ? date.toJulianDay() : 0) - base;
    return double(days) + PRB_INT(TIMETOSECONDS(time) / 100000.0, 0, 5);
}

QString SECONDSTOTIME(qint64 seconds)
{
    struct Unit
    {
        qint64 size;
        const char *name;
        const char *after;
    };
    static const Unit units[] = {
        {86400, " dia", ", "}, {3600, " hora", ", "}, {60, " minuto", " e "}, {1, " segundo", " "}};
    QString text;
    // Each unit takes the whole count left and passes the remainder on; a count of zero is skipped
    // and a count above one adds "s". 90061 gives "1 dia, 1 hora, 1 minuto e 1 segundo ", and 0
    // gives the empty text.
    for (const Unit &u : units) {
        const qint64 count = seconds / u.size;
        seconds %= u.size;
        if (count == 0)
            continue;
        text += QString::number(count) + QLatin1String(u.name) + (count > 1 ? QStringLiteral("s") : QString())
                + QLatin1String(u.after);
    }
    return text;
}

void registerDateTextFunctions(FunctionRegistry &r)
{
    using Reach = FunctionRegistry::Reach;
    // Every function of this family is registered with Reach::Templates.
    r.addOnText("STOD", STOD, Reach::Templates);
    r.addOnText("AAMMDD2D", AAMMDD2D, Reach::Templates);
    r.addOnText("MMDDYYYTODATA", MMDDYYYTODATA, Reach::Templates);
    r.add(QStringLiteral("MMDDYYYY"), [](const Args &a) { return Value(MMDDYYYY(argDate(a, 0))); }, Reach::Templates);
    r.add(QStringLiteral("AAAAMMDD"), [](const Args &a) { return Value(AAAAMMDD(argDate(a, 0))); }, Reach::Templates);
    r.add(QStringLiteral("DATAHORA"), [](const Args &) { return Value(DATAHORA()); }, Reach::Templates);
    r.add(QStringLiteral("TTOC"), [](const Args &a) { return Value(TTOC(arg(a, 0).toTimestamp())); }, Reach::Templates);
    r.add(QStringLiteral("TD2JUL"), [](const Args &a) { return Value(TD2JUL(argDate(a, 0), argText(a, 1))); }, Reach::Templates);
    r.addOnText("TIMETOSECONDS", TIMETOSECONDS, Reach::Templates);
    r.add(QStringLiteral("SECONDSTOTIME"), [](const Args &a) {
        // Only a count of seconds a whole number of 64 bits holds is written.
        const double seconds = argNumber(a, 0);
        checkWritable(seconds, QStringLiteral("SECONDSTOTIME"));
        // 9.2e18 stays below 2^63 (about 9.22e18), so the qint64 conversion below is defined for
        // every value that passes.
        if (std::fabs(seconds) >= 9.2e18)
            throw ProgramError(GERAERROR(0, QStringLiteral("Número fora do limite"), QStringLiteral("SECONDSTOTIME")));
        return Value(SECONDSTOTIME(qint64(seconds)));
    }, Reach::Templates);
}

} // namespace tivra
