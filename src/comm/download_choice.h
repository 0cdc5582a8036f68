#pragma once
#include "comm/ftp_listing.h"

#include <QDateTime>
#include <QList>
#include <optional>

// Which of the files listed in the exchange area a download takes. A list's or agenda's
// sequence is its base name after the first letter (A00000004.ZIP gives "00000004").
namespace tivra {

QString listSequence(const QString &fileName);

// Partial product lists ("A...") newer, as text, than the last imported sequence, oldest
// first, so that each is imported in turn and none is skipped.
QList<FtpEntry> newerPartialLists(const QList<FtpEntry> &entries, const QString &lastImported);

// The full product list of the highest sequence; none for an empty listing.
std::optional<FtpEntry> newestFullList(const QList<FtpEntry> &entries);

struct AgendaChoice
{
    std::optional<FtpEntry> entry; // the agenda of the highest sequence, by numeric value
    bool newer = false;            // above the last imported one
};
AgendaChoice newestAgenda(const QList<FtpEntry> &entries, const QString &lastImported);

// The notice of the highest text after its "E"; none for an empty listing.
std::optional<FtpEntry> newestNotice(const QList<FtpEntry> &entries);
// When the server listed the file (its listing times are UTC).
QDateTime listedTime(const FtpEntry &entry);
// Whether a local copy is missing or older than the listed file.
bool noticeIsStale(const FtpEntry &listed, const QString &localPath);

} // namespace tivra
