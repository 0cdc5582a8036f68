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
    // Archives that unpack far beyond what they are are refused: all the entries taken together
    // beyond nMaxSize bytes, or an entry or the whole growing more than nMaxRatio times its packed
    // size (past a first stretch that small, very compressible files need). Headers are not
    // trusted: the bytes actually inflated are held to the same limits and to the size declared.
    qint64 nMaxSize = qint64(1) << 30;
    int nMaxRatio = 100;
    // True when the last run refused the archive for those limits; cLastError then says why in
    // the user's words, and nothing of the run is left in cDirectory.
    bool lRefused = false;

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
    class Extraction;

    bool load(QList<minizip::DirectoryEntry> &entries) const;
    bool wanted(const minizip::DirectoryEntry &entry) const;
    bool withinLimits(const QList<minizip::DirectoryEntry> &entries);
    bool beyondRatio(quint64 unpacked, quint64 packed) const;
    bool refuse(const QString &why);
    bool extract(void *unz, const minizip::DirectoryEntry &entry, Extraction &run);
    bool copyData(minizip::EntryReader &reader, QFile &out, const minizip::DirectoryEntry &entry,
                  Extraction &run);
    bool rewriteWithout(const QList<minizip::DirectoryEntry> &entries,
                        const QList<bool> &dropped);
};

} // namespace tivra
