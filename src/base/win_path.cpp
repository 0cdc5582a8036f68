/*
 * Maps a Windows-style name onto the disk by walking it one component at a time from a base folder
 * and matching each component to an existing entry regardless of case. normalisedParts first drops
 * "." and folds ".." into the component written before it. findEntry then takes the exact spelling
 * if it exists, else the first case-insensitive match in name order. Once one component is
 * missing, every later one is appended as written without searching.
 */
#include "base/win_path.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace tivra {

namespace {

// The entry of `dir` named `name` in any letter case; "" when there is none.
QString findEntry(const QString &dir, const QString &name)
{
    if (QFileInfo::exists(dir + QLatin1Char('/') + name))
        return name;
    const QStringList entries =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDir::Name);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return {};
}

// Applies "." and ".." as written, before looking at the disk.
QStringList normalisedParts(const QString &name)
{
    QStringList parts;
    for (const QString &part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        // A leading "..", or one after another "..", cannot fold and is kept so that resolvePath
        // climbs above the base: "a/../../b" gives "..", "b".
        if (part == QLatin1String("..") && !parts.isEmpty() && parts.last() != QLatin1String(".."))
            parts.removeLast();
        else
            parts.append(part);
    }
    return parts;
}

} // namespace

QString resolvePath(const QString &folder, const QString &windowsName)
{
    QString name = windowsName.trimmed();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A drive prefix is dropped together with the separators after it, so "C:\dados" becomes the
    // relative "dados" under folder.
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).isLetter()) {
        name = name.mid(2);
        while (name.startsWith(QLatin1Char('/')))
            name.remove(0, 1);
    }

    QString current = name.startsWith(QLatin1Char('/'))
                          ? QStringLiteral("/")
                          : QDir(folder.isEmpty() ? QDir::currentPath() : folder).absolutePath();
    bool missing = false;
    for (const QString &part : normalisedParts(name)) {
        if (part == QLatin1String("..")) {
            current = QFileInfo(current).path();
            continue;
        }
        // After the first miss no folder is listed any more, since nothing below a missing folder
        // can exist.
        QString entry = missing ? QString() : findEntry(current, part);
        if (entry.isEmpty()) {
            missing = true;
            entry = part;
        }
        if (!current.endsWith(QLatin1Char('/')))
            current += QLatin1Char('/');
        current += entry;
    }
    return current;
}

QString resolvePath(const QString &windowsName) { return resolvePath(QString(), windowsName); }

} // namespace tivra
