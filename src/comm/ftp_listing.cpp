/*
 * Turns a LIST reply into FtpEntry values: the bytes are read as Windows-1252 and split into
 * lines, and each line is tried first against the Unix "ls -l" pattern, then against the MS-DOS
 * one. A line that matches neither, whose size overflows 64 bits or whose date is impossible gives
 * nothing, and names that could leave the folder are dropped. Unix lines without a year take it
 * from the caller's `today`.
 */
#include "comm/ftp_listing.h"

#include "base/cp1252.h"

#include <QRegularExpression>

namespace tivra {

namespace {

// "-rw-r--r--   1 owner group   771 Dec 14 17:30 name" or "... Dec 14  2025 name".
const QRegularExpression &unixLine()
{
    // Groups: 1 type, 2 size, 3 month, 4 day, then 5 and 6 hour and minute or 7 year, 8 name. The
    // group column is optional and the name starts after exactly one blank, so names with leading
    // blanks keep them.
    static const QRegularExpression re(QStringLiteral(
        R"(^([dl\-])[rwxsStT\-]{9}\S*\s+\d+\s+\S+\s+(?:\S+\s+)?(\d+)\s+([A-Za-z]{3})\s+(\d{1,2})\s+(?:(\d{1,2}):(\d{2})|(\d{4}))\s(.+)$)"));
    return re;
}

// "12-14-26  05:30PM                  771 name" or "... <DIR>          name".
const QRegularExpression &dosLine()
{
    // Groups: 1 month, 2 day, 3 year, 4 hour, 5 minute, 6 optional AM/PM, 7 "<DIR>" or size, 8
    // name; "12-14-26 05:30PM 771 A.ZIP" gives 2026-12-14, 17:30:00, 771 bytes.
    static const QRegularExpression re(QStringLiteral(
        R"(^(\d{2})-(\d{2})-(\d{2,4})\s+(\d{1,2}):(\d{2})\s*([AaPp][Mm])?\s+(<DIR>|\d+)\s+(.+)$)"));
    return re;
}

int monthNumber(const QString &name)
{
    static const QStringList months = {
        QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"), QStringLiteral("apr"),
        QStringLiteral("may"), QStringLiteral("jun"), QStringLiteral("jul"), QStringLiteral("aug"),
        QStringLiteral("sep"), QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")};
    // "Dec" gives 12; an unknown name gives indexOf -1 plus 1, that is 0, which fromUnix rejects.
    return int(months.indexOf(name.toLower())) + 1;
}

QString clockText(int hour, int minute)
{
    // clockText(17, 5) gives "17:05:00".
    return QStringLiteral("%1:%2:00").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

// A listed size; nothing when it does not fit in 64 bits (toLongLong would give 0, which
// reads as "size unknown" and would switch the size checks off).
std::optional<qint64> listedSize(const QString &digits)
{
    bool ok = false;
    const qint64 size = digits.toLongLong(&ok);
    return ok ? std::optional<qint64>(size) : std::nullopt;
}

std::optional<FtpEntry> fromUnix(const QRegularExpressionMatch &m, QDate today)
{
    FtpEntry entry;
    entry.folder = m.captured(1) == QLatin1String("d");
    const std::optional<qint64> size = listedSize(m.captured(2));
    if (!size)
        return std::nullopt;
    entry.size = *size;
    const int month = monthNumber(m.captured(3));
    const int day = m.captured(4).toInt();
    if (month == 0)
        return std::nullopt;
    if (m.capturedLength(7) > 0) {
        entry.date = QDate(m.captured(7).toInt(), month, day);
        entry.time = clockText(0, 0);
    } else {
        // Without a year the date lies within the last six months: a date after today (beyond
        // a day for time zones) belongs to last year.
        entry.date = QDate(today.year(), month, day);
        if (entry.date.isValid() && entry.date > today.addDays(1))
            entry.date = QDate(today.year() - 1, month, day);
        entry.time = clockText(m.captured(5).toInt(), m.captured(6).toInt());
    }
    entry.name = m.captured(8);
    // For symbolic links the name is cut before " -> target"; a name that begins with " -> " is
    // kept whole.
    if (m.captured(1) == QLatin1String("l")) {
        const qsizetype arrow = entry.name.indexOf(QLatin1String(" -> "));
        if (arrow > 0)
            entry.name.truncate(arrow);
    }
    if (!entry.date.isValid())
        return std::nullopt;
    return entry;
}

std::optional<FtpEntry> fromDos(const QRegularExpressionMatch &m)
{
    FtpEntry entry;
    int year = m.captured(3).toInt();
    // Two-digit years pivot at 70: "26" gives 2026, "99" gives 1999.
    if (m.capturedLength(3) == 2)
        year += year < 70 ? 2000 : 1900;
    entry.date = QDate(year, m.captured(1).toInt(), m.captured(2).toInt());
    int hour = m.captured(4).toInt();
    const QString half = m.captured(6).toUpper();
    // 05PM becomes 17, 12AM becomes 0 and 12PM stays 12; without AM/PM the hour is read as
    // 24-hour, where anything above 23 is rejected below.
    if (half == QLatin1String("PM") && hour < 12)
        hour += 12;
    else if (half == QLatin1String("AM") && hour == 12)
        hour = 0;
    entry.time = clockText(hour, m.captured(5).toInt());
    entry.folder = m.captured(7) == QLatin1String("<DIR>");
    if (!entry.folder) {
        const std::optional<qint64> size = listedSize(m.captured(7));
        if (!size)
            return std::nullopt;
        entry.size = *size;
    }
    entry.name = m.captured(8);
    if (!entry.date.isValid() || hour > 23)
        return std::nullopt;
    return entry;
}

} // namespace

std::optional<FtpEntry> parseListLine(const QString &line, QDate today)
{
    // Whitespace-only lines are rejected; the Unix pattern runs on the untrimmed line so trailing
    // blanks stay in names, and the DOS pattern on the trimmed text so leading blanks are allowed.
    const QString text = line.trimmed().isEmpty() ? QString() : line;
    if (text.isEmpty())
        return std::nullopt;
    if (const auto m = unixLine().match(text); m.hasMatch())
        return fromUnix(m, today);
    if (const auto m = dosLine().match(text.trimmed()); m.hasMatch())
        return fromDos(m);
    return std::nullopt;
}

bool isPlainEntryName(const QString &name)
{
    // Rejects empty, "." and "..", and any name with a slash, backslash, NUL or colon, so a listed
    // name joined to a folder or local path stays one entry.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.contains(QChar(0)) && !name.contains(QLatin1Char(':'));
}

QList<FtpEntry> parseListing(const QByteArray &reply, QDate today)
{
    QList<FtpEntry> entries;
    // Splitting on LF and chopping a trailing CR handles both CRLF and LF replies; lines such as
    // "total 12" match neither pattern and are skipped.
    const QStringList lines = cp1252::toUnicode(reply).split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const auto entry = parseListLine(line, today);
        if (entry && isPlainEntryName(entry->name))
            entries.append(*entry);
    }
    return entries;
}

} // namespace tivra
