/*
 * Keeps an update's journal as a line-based text file. saveJournal writes the whole record
 * (header, folders, one line per file, phase) to a file beside it and renames that over the
 * journal. noteBegun and notePhase then append single flushed lines. loadJournal reads the lines
 * in order; a later "fase" or "renomeia" line replaces an earlier value, so appended notes
 * override what the last save wrote. Names and folders are percent-encoded so that a space or line
 * end inside them cannot split a field or a line.
 */
#include "unpacker/update_journal.h"

#include "unpacker/no_follow.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tivra::kavrop {

namespace {

const QByteArray kHeader = "kavrop-diario 1";

// Percent-encoding leaves only letters, digits and "-._~" as they are, so an encoded field never
// holds a space or a line end, and the split on ' ' and '\n' in loadJournal stays exact.
QByteArray encoded(const QString &text) { return QUrl::toPercentEncoding(text); }
QString decoded(const QByteArray &text) { return QUrl::fromPercentEncoding(text); }

QByteArray phaseWord(Journal::Phase phase)
{
    switch (phase) {
    case Journal::Phase::Preparing:
        return "preparando";
    case Journal::Phase::Replacing:
        return "substituindo";
    case Journal::Phase::Undoing:
        return "desfazendo";
    case Journal::Phase::Done:
        return "concluida";
    }
    // Reached only for a value outside the enum. The empty word makes the line "fase ", which
    // splits into two words where the second matches no phase, so loadJournal refuses that
    // journal.
    return {};
}

// True only when every byte was written and fsync succeeded; a short or failed write answers false
// before fsync is tried.
bool writeFlushed(int fd, const QByteArray &bytes)
{
    return nofollow::writeAll(fd, bytes.constData(), bytes.size()) && ::fsync(fd) == 0;
}

// The open has no O_CREAT, so a note fails with errno's text in `why` when saveJournal has not
// made the journal yet; each note gets its own line end.
bool append(const QString &path, const QByteArray &line, QString &why)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    const bool ok = fd >= 0 && writeFlushed(fd, line + '\n');
    if (!ok)
        why = QString::fromLocal8Bit(std::strerror(errno));
    // Closed only after `why` was taken from errno, so close cannot replace the failure's errno.
    if (fd >= 0)
        ::close(fd);
    return ok;
}

} // namespace

QString journalPath(const QString &folder, const QString &id)
{
    return folder + QStringLiteral("/.kavrop-") + id + QStringLiteral(".diario");
}

bool saveJournal(const QString &path, const Journal &journal, QString &why)
{
    QByteArray text = kHeader + '\n';
    text += "pastas " + encoded(journal.staging) + ' ' + encoded(journal.backup) + '\n';
    // Each file line holds the kind letter, new hash, old hash, name and target. An empty hash is
    // written as "-", which a hex hash never equals, and loadJournal turns it back into an empty
    // hash.
    for (const JournalEntry &e : journal.entries)
        text += "arquivo " + QByteArray(1, char(e.kind)) + ' ' + (e.newHash.isEmpty() ? "-" : e.newHash) + ' '
                + (e.oldHash.isEmpty() ? "-" : e.oldHash) + ' ' + encoded(e.name) + ' ' + encoded(e.target) + '\n';
    text += "fase " + phaseWord(journal.phase) + '\n';
    // Beside it first, then in place in one step: a journal is whole or the earlier one.
    const QString partial = path + QStringLiteral(".novo");
    // A leftover ".novo" from an interrupted save is removed first, since O_EXCL below refuses to
    // open over an existing file.
    nofollow::removeTree(partial);
    const int fd = ::open(QFile::encodeName(partial).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0600);
    const bool written = fd >= 0 && writeFlushed(fd, text);
    if (!written)
        why = QString::fromLocal8Bit(std::strerror(errno));
    if (fd >= 0)
        ::close(fd);
    if (!written
        || std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) != 0) {
        // When the write succeeded but the rename failed, `why` takes the rename's errno instead.
        if (written)
            why = QString::fromLocal8Bit(std::strerror(errno));
        nofollow::removeTree(partial);
        return false;
    }
    // The folder is synced so that the rename itself, and not only the file's bytes, survives a
    // power cut.
    nofollow::syncPath(QFileInfo(path).absolutePath());
    return true;
}

bool noteBegun(const QString &path, int rename, QString &why)
{
    return append(path, "renomeia " + QByteArray::number(rename), why);
}

bool notePhase(const QString &path, Journal::Phase phase, QString &why)
{
    return append(path, "fase " + phaseWord(phase), why);
}

std::optional<Journal> loadJournal(const QString &path, bool *notOwn)
{
    // One open that follows no link, and the checks on what it opened: a path checked first and
    // opened after could be another file by then.
    const int fd = openOwnFile(path);
    // errno is saved at once, before the calls below can change it; notOwn is set only when the
    // open failed with one of these three errors.
    const int error = errno;
    if (notOwn)
        *notOwn = fd < 0 && (error == EPERM || error == ELOOP || error == EACCES);
    if (fd < 0)
        return std::nullopt;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    // A file over 16 MiB (16,777,216 bytes) is refused without being read.
    if (file.size() > 16 * 1024 * 1024)
        return std::nullopt;
    QList<QByteArray> lines = file.readAll().split('\n');
    lines.removeLast(); // what follows the last line end: empty, or a line cut short
    if (lines.isEmpty() || lines.first() != kHeader)
        return std::nullopt;
    Journal journal;
    bool folders = false, phase = false;
    // Starts after the header; an unknown word or a wrong number of words on any line rejects the
    // whole journal, not just that line.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> words = lines.at(i).split(' ');
        const QByteArray &word = words.first();
        if (word == "pastas" && words.size() == 3) {
            journal.staging = decoded(words.at(1));
            journal.backup = decoded(words.at(2));
            folders = true;
        } else if (word == "arquivo" && words.size() == 6 && words.at(1).size() == 1) {
            JournalEntry e;
            e.kind = JournalEntry::Kind(words.at(1).at(0));
            if (e.kind != JournalEntry::Added && e.kind != JournalEntry::Replaced && e.kind != JournalEntry::InTheWay)
                return std::nullopt;
            e.newHash = words.at(2) == "-" ? QByteArray() : words.at(2);
            e.oldHash = words.at(3) == "-" ? QByteArray() : words.at(3);
            e.name = decoded(words.at(4));
            e.target = decoded(words.at(5));
            journal.entries.append(e);
        } else if (word == "fase" && words.size() == 2) {
            const Journal::Phase all[] = {Journal::Phase::Preparing, Journal::Phase::Replacing, Journal::Phase::Undoing,
                                          Journal::Phase::Done};
            const auto found = std::find_if(std::begin(all), std::end(all),
                                            [&](Journal::Phase p) { return phaseWord(p) == words.at(1); });
            if (found == std::end(all))
                return std::nullopt;
            journal.phase = *found;
            phase = true;
        } else if (word == "renomeia" && words.size() == 2) {
            journal.begun = words.at(1).toInt();
        } else {
            return std::nullopt;
        }
    }
    // A journal with no "pastas" line or no "fase" line is refused, even when its file lines were
    // read.
    if (!folders || !phase)
        return std::nullopt;
    return journal;
}

QString folderLockPath(const QString &folder) { return folder + QStringLiteral("/.atualizacao.trava"); }

// The lock file sits inside the folder itself, at the path folderLockPath gives.
FolderLock::FolderLock(const QString &folder) : OwnLockFile(folderLockPath(folder)) {}

} // namespace tivra::kavrop
