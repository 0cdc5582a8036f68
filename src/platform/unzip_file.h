#pragma once
#include "platform/zip_archive.h"
#include "platform/zip_directory.h"

#include <QFile>
#include <QStringList>

// Reads a zip archive: lists its entries, extracts those matching the masks into cDirectory
// (flat or with their folders) and deletes entries. Entries whose names could reach outside
// cDirectory, and links, make the whole run refuse before anything is written.
namespace tivra {

namespace minizip {
class EntryReader;
}

class TEUnZipFile : public TEZipArchive
{
public:
    // Entries to extract: "*" and "?" wildcards, letter case ignored, "/" and "\" alike.
    QStringList aFileMask{QStringLiteral("*.*")};
    QString cDirectory;

    bool Run();
    bool Execute() { return Run(); }

    // Empty when the archive is missing or unreadable.
    QList<ZipEntryInfo> FilesInfo() const;
    QList<ZipEntryInfo> aFiles() const { return FilesInfo(); }
    int FilesCount() const;
    int nCount() const { return FilesCount(); }
    qint64 FilesSize() const;
    // Whether the first entry is encrypted.
    bool HasPassword() const;
    // Deletes the named entries in order, stopping at the first name the archive lacks;
    // true when every name was deleted. The archive is rewritten beside itself and replaced
    // in one step.
    bool DeleteFiles(const QStringList &names);

private:
    bool load(QList<minizip::DirectoryEntry> &entries) const;
    bool wanted(const minizip::DirectoryEntry &entry) const;
    bool extract(void *unz, const minizip::DirectoryEntry &entry, qint64 &done, qint64 total,
                 QByteArray &buffer);
    bool copyData(minizip::EntryReader &reader, QFile &out, const minizip::DirectoryEntry &entry,
                  qint64 &done, qint64 total, QByteArray &buffer);
    bool rewriteWithout(const QList<minizip::DirectoryEntry> &entries,
                        const QList<bool> &dropped);
};

} // namespace tivra
