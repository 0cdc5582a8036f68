#include "shell/version_history.h"

#include "base/cp1252.h"

#include <QStringList>

namespace tivra {

namespace {

QList<int> parts(const QString &version, bool *complete = nullptr)
{
    QList<int> out;
    const QStringList pieces = version.trimmed().split(QLatin1Char('.'));
    bool all = pieces.size() >= 4;
    for (const QString &piece : pieces) {
        bool ok = false;
        out.append(piece.trimmed().toInt(&ok));
        all = all && ok;
    }
    if (complete)
        *complete = all;
    return out;
}

bool isHeader(const QString &line)
{
    return line.size() > 6 && line.at(2) == QLatin1Char('/') && line.at(5) == QLatin1Char('/')
           && line.contains(QLatin1Char(':')) && line.contains(QLatin1Char('-'));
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
    QString previous;
    const QStringList lines = cp1252::toUnicode(content).split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (isHeader(line)) {
            bool complete = false;
            parts(previous, &complete);
            if (complete) {
                if (compareVersions(previous, running) <= 0)
                    break; // newest first: nothing further is newer
                news.newer = true;
                news.force = qMax(news.force, line.right(1).toInt());
            }
        }
        news.text += line + QStringLiteral("\r\n");
        previous = line;
    }
    if (!news.newer)
        news.text.clear();
    return news;
}

} // namespace tivra
