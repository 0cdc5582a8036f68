#include "shell/version_history.h"

#include "base/cp1252.h"

#include <QStringList>

namespace tivra {

namespace {

// Each part read from its leading digits (none: 0). A version has at least four parts.
QList<int> parts(const QString &version, bool *complete = nullptr)
{
    QList<int> out;
    const QStringList pieces = version.trimmed().split(QLatin1Char('.'));
    for (const QString &piece : pieces) {
        const QString text = piece.trimmed();
        qsizetype digits = 0;
        while (digits < text.size() && text.at(digits).isDigit() && text.at(digits).unicode() < 128)
            ++digits;
        out.append(text.left(qMin<qsizetype>(digits, 9)).toInt());
    }
    if (complete)
        *complete = pieces.size() >= 4;
    return out;
}

bool isHeader(const QString &line)
{
    return line.size() > 6 && line.at(2) == QLatin1Char('/') && line.at(5) == QLatin1Char('/')
           && line.contains(QLatin1Char(':')) && line.contains(QLatin1Char('-'));
}

// The mandatory flag: the numeric value of the header's last character.
int flagOf(const QString &header)
{
    const QChar last = header.isEmpty() ? QChar() : header.back();
    return last.isDigit() && last.unicode() < 128 ? last.digitValue() : 0;
}

} // namespace

int compareVersions(const QString &a, const QString &b)
{
    const QList<int> x = parts(a), y = parts(b);
    for (qsizetype i = 0; i < qMax(x.size(), y.size()); ++i) {
        const int l = x.value(i), r = y.value(i);
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}

VersionNews readVersionHistory(const QByteArray &content, const QString &running)
{
    VersionNews news;
    // A running version without four parts counts as the oldest: every block is newer.
    bool runningComplete = false;
    parts(running, &runningComplete);
    const QString current = runningComplete ? running : QStringLiteral("0.0.0.0");
    QString previous;
    // CR LF ends the lines, or LF alone in a file without CR LF.
    QStringList lines = cp1252::toUnicode(content).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        line.truncate(1024);
        if (isHeader(line)) {
            bool complete = false;
            parts(previous, &complete);
            if (complete) {
                // The header that ends the reading counts too: a flag on the running version
                // still makes the newer one mandatory.
                news.force = qMax(news.force, flagOf(line));
                if (compareVersions(previous, current) <= 0)
                    break; // newest first: nothing further is newer
                news.newer = true;
            } else {
                news.unreadable.append(previous);
            }
        }
        news.text += line + QStringLiteral("\r\n");
        previous = line;
    }
    if (!news.newer) {
        news.text.clear();
        news.force = 0;
    }
    return news;
}

} // namespace tivra
