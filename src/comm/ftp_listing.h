#pragma once
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// Directory listings of the exchange server, read by ourselves: servers differ in how they
// write LIST replies (Unix "ls -l" or MS-DOS form) and in letter case, so masks are matched
// here, without case, on the names the server listed.
namespace tivra {

struct FtpEntry
{
    QString name;
    qint64 size = 0;
    QDate date;
    QString time; // "hh:mm:ss"
    bool folder = false;
};

// One line of a LIST reply; nothing for totals, blank lines, lines of no known form and sizes
// too large for 64 bits.
// `today` places Unix dates written without a year.
std::optional<FtpEntry> parseListLine(const QString &line, QDate today);

// The files and folders of a LIST reply (Windows-1252 text) whose names stay inside the listed
// folder: names with separators, "." and ".." are dropped.
QList<FtpEntry> parseListing(const QByteArray &reply, QDate today);

// A name that is one plain entry of its folder.
bool isPlainEntryName(const QString &name);

} // namespace tivra
