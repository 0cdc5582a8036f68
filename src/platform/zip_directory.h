#pragma once
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <minizip/unzip.h>

// The central directory of an archive as minizip reads it, and the entry information the
// reader hands to callers.
namespace tivra {

// One entry as the reader describes it to callers, in the order callers expect.
struct ZipEntryInfo
{
    QString name;            // as stored
    qint64 size = 0;         // unpacked
    int method = 0;
    qint64 compressedSize = 0;
    int ratio = 0;           // percent saved, never below 0
    QDate date;
    QString time;            // "hh:mm:ss"
    QString crc;             // hexadecimal
    quint32 internalAttributes = 0;
    bool encrypted = false;
    QString comment;
};

namespace minizip {

struct DirectoryEntry
{
    unz_file_info64 info{};
    QByteArray rawName;
    QByteArray extra;    // central-directory extra field
    QByteArray comment;
    QString name;

    bool encrypted() const { return info.flag & 1; }
    bool isLink() const;
    // Whether the extra field's sub-records lie within it (a few bytes of padding after the last
    // aside); a sub-record claiming more than is left would have its reader take the headers
    // after it for its data.
    bool extraFits() const;
    // Unix permission bits when the entry was made on Unix, otherwise 0.
    unsigned unixMode() const;
};

// Reads the entry minizip is positioned on; false on a damaged directory.
bool readCurrent(unzFile file, DirectoryEntry &entry);
// Every entry in archive order; false when the directory is damaged or truncated.
bool readDirectory(unzFile file, QList<DirectoryEntry> &entries);
ZipEntryInfo describe(const DirectoryEntry &entry);

// An extra field without its Zip64 blocks, which minizip writes again itself when needed.
QByteArray withoutZip64(const QByteArray &extra);

} // namespace minizip
} // namespace tivra
