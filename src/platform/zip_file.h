#pragma once
#include "platform/zip_archive.h"

#include <QStringList>

// Writes a zip archive from files on disk, gathered by masks ("dados/*.dbf") or added by
// name. The archive is written beside its final name and put in place only when complete,
// so a failed run leaves the earlier archive as it was.
namespace tivra {

class TEZipFile : public TEZipArchive
{
public:
    enum Level { pkSTORE = 0, pk1, pk2, pk3, pk4, pkDEFLATE, pk6, pk7, pk8, pkBEST };

    // Setting the masks clears the gathered list.
    void setFileMask(const QStringList &masks);
    QStringList aFileMask() const { return masks_; }
    int nCompressionLevel = pkDEFLATE;
    bool lOverwrite = true;  // false: add to the existing archive
    bool lRecurse = false;   // search the masks' subfolders too

    // The gathered files; gathered from the masks on first use when none was added.
    QStringList aFiles();
    // Appends one file; ignored when empty or already listed (letter case ignored).
    void AddFile(const QString &file);
    // Total size in bytes of the gathered files.
    qint64 FilesSize();

    bool Run();
    bool Execute() { return Run(); }

private:
    struct Source
    {
        QString path;
        QString mask;  // the mask it came from; empty for a file added by name
    };

    void gather();
    void gatherFolder(const QString &folder, const QString &pattern, const QString &mask);
    QString commonFolder() const;
    QString entryName(const Source &source, const QString &common) const;
    bool addEntry(void *zip, const Source &source, const QString &name, qint64 &done,
                  qint64 total, QByteArray &buffer);

    QStringList masks_{QStringLiteral("*.*")};
    QList<Source> sources_;
};

} // namespace tivra
