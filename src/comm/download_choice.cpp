/*
 * Chooses files from an FTP listing by the sequence after each file's first letter: partial lists
 * compare as text, agendas compare as numbers, and notices compare by name after their first
 * character. It also decides whether a local copy of a notice is older than the listed file.
 * Folders are never chosen.
 */
#include "comm/download_choice.h"

#include <QFileInfo>
#include <QTimeZone>

#include <algorithm>

namespace tivra {

namespace {

// completeBaseName drops only the last extension, so A00000004.ZIP gives "00000004".
QString afterFirstLetter(const QString &fileName) { return QFileInfo(fileName).completeBaseName().mid(1); }

bool startsWith(const FtpEntry &entry, QChar letter)
{
    return !entry.folder && entry.name.startsWith(letter, Qt::CaseInsensitive);
}

// toULongLong gives 0 for text that is not a number, so such an agenda ranks lowest.
qulonglong numeric(const QString &sequence) { return sequence.trimmed().toULongLong(); }

} // namespace

QString listSequence(const QString &fileName) { return afterFirstLetter(fileName); }

QList<FtpEntry> newerPartialLists(const QList<FtpEntry> &entries, const QString &lastImported)
{
    QList<FtpEntry> newer;
    for (const FtpEntry &e : entries)
        if (startsWith(e, u'A') && listSequence(e.name) > lastImported)
            newer << e;
    std::sort(newer.begin(), newer.end(),
              [](const FtpEntry &a, const FtpEntry &b) { return listSequence(a.name) < listSequence(b.name); });
    return newer;
}

std::optional<FtpEntry> newestFullList(const QList<FtpEntry> &entries)
{
    std::optional<FtpEntry> best;
    // Every file qualifies, whatever its first letter; when two sequences are equal, the first one
    // listed is kept.
    for (const FtpEntry &e : entries)
        if (!e.folder && (!best || listSequence(e.name) > listSequence(best->name)))
            best = e;
    return best;
}

AgendaChoice newestAgenda(const QList<FtpEntry> &entries, const QString &lastImported)
{
    AgendaChoice choice;
    for (const FtpEntry &e : entries) {
        if (e.folder)
            continue;
        const QString seq = listSequence(e.name);
        if (!choice.entry || numeric(seq) > numeric(listSequence(choice.entry->name)))
            choice.entry = e;
    }
    // With no agenda in the listing, newer stays false. Both sides compare as numbers, so
    // "00000012" is newer than a lastImported of "11".
    choice.newer = choice.entry && numeric(listSequence(choice.entry->name)) > numeric(lastImported);
    return choice;
}

std::optional<FtpEntry> newestNotice(const QList<FtpEntry> &entries)
{
    std::optional<FtpEntry> best;
    for (const FtpEntry &e : entries)
        if (startsWith(e, u'E') && (!best || e.name.mid(1) > best->name.mid(1)))
            best = e;
    return best;
}

QDateTime listedTime(const FtpEntry &entry)
{
    // The time must be in HH:mm:ss form; any other form gives an invalid QTime.
    return QDateTime(entry.date, QTime::fromString(entry.time, QStringLiteral("HH:mm:ss")), Qt::UTC);
}

bool noticeIsStale(const FtpEntry &listed, const QString &localPath)
{
    const QFileInfo local(localPath);
    if (!local.exists())
        return true;
    // Both times are in UTC, so the result does not depend on the local time zone.
    return local.lastModified().toUTC() < listedTime(listed);
}

} // namespace tivra
