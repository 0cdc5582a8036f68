/*
 * Turns minizip's central directory into DirectoryEntry records and the ZipEntryInfo callers see,
 * and checks or rewrites the extra field's sub-records. readDirectory walks the entries with
 * readCurrent, which decodes each name through zipname. describe converts one entry's sizes, date
 * and CRC into display form.
 */
#include "platform/zip_directory.h"

#include "platform/zip_entry_name.h"

#include <QTime>

namespace tivra::minizip {

namespace {

constexpr unsigned long kMadeOnUnix = 3;

} // namespace

bool DirectoryEntry::isLink() const
{
    // Tests whether the POSIX file-type bits of the mode equal the symbolic-link type.
    return (unixMode() & 0170000) == 0120000;
}

unsigned DirectoryEntry::unixMode() const
{
    // The high byte of the made-by version names the host system, and only Unix entries carry a
    // mode.
    if ((info.version >> 8) != kMadeOnUnix)
        return 0;
    // Unix archivers keep the mode in the upper 16 bits of the external attributes.
    return static_cast<unsigned>(info.external_fa >> 16) & 0xFFFF;
}

bool readCurrent(unzFile file, DirectoryEntry &entry)
{
    // Read in one call, into room for the largest each can be: every call walks the whole extra
    // field again.
    constexpr uLong kRoom = 0x10000;
    // Each thread allocates these three buffers once, and threads never share them.
    thread_local QByteArray name(kRoom, Qt::Uninitialized), extra(kRoom, Qt::Uninitialized),
        comment(kRoom, Qt::Uninitialized);
    if (unzGetCurrentFileInfo64(file, &entry.info, name.data(), kRoom, extra.data(), kRoom, comment.data(), kRoom)
        != UNZ_OK)
        return false;
    entry.rawName = name.left(qsizetype(qMin(entry.info.size_filename, kRoom)));
    entry.extra = extra.left(qsizetype(qMin(entry.info.size_file_extra, kRoom)));
    entry.comment = comment.left(qsizetype(qMin(entry.info.size_file_comment, kRoom)));
    entry.name = zipname::decode(entry.rawName, entry.info.flag);
    return true;
}

bool DirectoryEntry::extraFits() const
{
    qsizetype pos = 0;
    while (pos + 4 <= extra.size()) {
        const auto *p = reinterpret_cast<const unsigned char *>(extra.constData() + pos);
        // Each sub-record is a 2-byte id and a 2-byte little-endian size, followed by its data. In
        // 10 bytes holding one record of size 4, pos ends at 8, which fits; a size of 20 puts pos
        // at 24 and the check fails.
        pos += 4 + (p[2] | (p[3] << 8));
    }
    return pos <= extra.size();
}

bool readDirectory(unzFile file, QList<DirectoryEntry> &entries)
{
    entries.clear();
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(file, &global) != UNZ_OK)
        return false;
    int rc = unzGoToFirstFile(file);
    while (rc == UNZ_OK) {
        DirectoryEntry entry;
        if (!readCurrent(file, entry))
            return false;
        entries.append(entry);
        rc = unzGoToNextFile(file);
    }
    // A count below the global entry count means the directory ended early.
    return rc == UNZ_END_OF_LIST_OF_FILE && entries.size() == qsizetype(global.number_entry);
}

ZipEntryInfo describe(const DirectoryEntry &entry)
{
    const unz_file_info64 &i = entry.info;
    ZipEntryInfo out;
    out.name = entry.name;
    out.size = qint64(i.uncompressed_size);
    out.method = int(i.compression_method);
    out.compressedSize = qint64(i.compressed_size);
    // This is the percent saved: 1000 bytes packed to 250 gives 75, and packing that made the data
    // larger gives 0.
    out.ratio = out.size == 0 ? 0 : int(qMax<qint64>(0, 100 - out.compressedSize * 100 / out.size));
    // tm_mon counts months from 0.
    out.date = QDate(int(i.tmu_date.tm_year), int(i.tmu_date.tm_mon) + 1, int(i.tmu_date.tm_mday));
    out.time = QTime(int(i.tmu_date.tm_hour), int(i.tmu_date.tm_min), int(i.tmu_date.tm_sec))
                   .toString(QStringLiteral("hh:mm:ss"));
    out.crc = QString::number(quint32(i.crc), 16).toUpper();
    out.internalAttributes = quint32(i.internal_fa);
    out.encrypted = entry.encrypted();
    out.comment = QString::fromLatin1(entry.comment);
    return out;
}

QByteArray withoutZip64(const QByteArray &extra)
{
    QByteArray out;
    qsizetype pos = 0;
    while (pos + 4 <= extra.size()) {
        const auto *p = reinterpret_cast<const unsigned char *>(extra.constData() + pos);
        const int id = p[0] | (p[1] << 8);
        const qsizetype size = p[2] | (p[3] << 8);
        // A record that runs past the end stops the copy, so it and everything after it are
        // dropped.
        if (pos + 4 + size > extra.size())
            break;
        if (id != 0x0001)
            out.append(extra.mid(pos, 4 + size));
        pos += 4 + size;
    }
    return out;
}

} // namespace tivra::minizip
