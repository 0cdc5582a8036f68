/*
 * Builds ZIP archives for the tests in two ways. buildZip goes through minizip, so its headers
 * always describe the data they hold. buildForgedZip writes every local header, central directory
 * record and end record by hand, so a test can declare sizes and extra fields that the data does
 * not match. Both paths use raw deflate: minizip's own for buildZip, and the local deflated helper
 * for the forged one.
 */
#include "zip_builder.h"

#include <QDataStream>
#include <QFile>

#include <minizip/zip.h>

namespace tivra::test {

// Writes the entries in order with compression level 6. It returns false if the archive can't be
// created, any entry fails, or the final close fails.
bool buildZip(const QString &path, const QList<RawEntry> &entries)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    // ok is chained with &&, so after the first failed step no later entry is opened or written.
    bool ok = true;
    for (const RawEntry &e : entries) {
        zip_fileinfo zi{};
        // minizip's time fields run seconds first, then minutes, hours, day, month and year.
        zi.tmz_date = {0, 30, 10, 15, 5, 2024};  // 2024-06-15 10:30:00
        // The mode goes in the high 16 bits of the external attributes. That is where readers look
        // for Unix permissions.
        zi.external_fa = uLong(e.unixMode) << 16;
        // The high byte of "made by" names the host system, and 3 marks it as Unix so those high
        // bits count as a mode. A zero mode leaves only the version, 20, and readers ignore the
        // attribute bits.
        const uLong madeBy = e.unixMode ? (3 << 8) | 20 : 20;
        // The negative window size asks for raw deflate with no zlib header or trailer, as ZIP
        // entries require.
        ok = ok
             && zipOpenNewFileInZip4_64(zip, e.name.constData(), &zi, nullptr, 0, nullptr, 0,
                                        nullptr, Z_DEFLATED, 6, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                        Z_DEFAULT_STRATEGY, nullptr, 0, madeBy, 0, 0)
                    == ZIP_OK
             && zipWriteInFileInZip(zip, e.data.constData(), unsigned(e.data.size())) == ZIP_OK
             && zipCloseFileInZip(zip) == ZIP_OK;
    }
    // The archive is closed even when an entry failed, so the handle is never left open. Either
    // failure makes the result false.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

namespace {

// Compresses data in one call into raw deflate, with no zlib wrapper. It returns an empty array if
// setup fails or the stream did not finish.
QByteArray deflated(const QByteArray &data)
{
    z_stream s{};
    if (deflateInit2(&s, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound gives the largest possible output for this input. This lets the single Z_FINISH
    // call finish the stream instead of running out of room.
    QByteArray out(qsizetype(deflateBound(&s, uLong(data.size()))), Qt::Uninitialized);
    s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    s.avail_in = uInt(data.size());
    s.next_out = reinterpret_cast<Bytef *>(out.data());
    s.avail_out = uInt(out.size());
    const int rc = deflate(&s, Z_FINISH);
    // total_out is what deflate really wrote, so the buffer is cut to that size before it is
    // returned.
    out.truncate(qsizetype(s.total_out));
    deflateEnd(&s);
    return rc == Z_STREAM_END ? out : QByteArray();
}

} // namespace

// Appends 4-byte sub-records while a whole one still fits. For example, 10 bytes gives two
// records, 8 bytes in all; zero or a negative count gives an empty array.
QByteArray emptySubRecords(int bytes)
{
    QByteArray out;
    for (int i = 0; i + 4 <= bytes; i += 4)
        out.append("\x99\x99\0\0", 4); // an id no reader knows, no data
    return out;
}

// The CRC is always computed from the true data, so only the declared sizes can lie. extra is
// written into both headers and counted in both length fields.
bool buildForgedZip(const QString &path, const QList<ForgedEntry> &entries, const QByteArray &extra)
{
    // DOS date layout: years since 1980 in the top seven bits, then the month in four bits and the
    // day in five.
    constexpr quint16 kDate = (44 << 9) | (6 << 5) | 15; // 2024-06-15
    // DOS time layout: hours in the top five bits, minutes in the next six, and seconds/2 in the
    // low five, here zero.
    constexpr quint16 kTime = 10 << 11 | 30 << 5;
    QByteArray bytes, directory;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    QDataStream dir(&directory, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    dir.setByteOrder(QDataStream::LittleEndian);
    for (const ForgedEntry &e : entries) {
        const QByteArray packed = deflated(e.data);
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(e.data.constData()), uInt(e.data.size())));
        const quint32 size = e.declaredSize.value_or(quint32(e.data.size()));
        const quint32 packedSize = e.declaredPacked.value_or(quint32(packed.size()));
        // The local header's offset is recorded before it is written, because the central record
        // must point back to it.
        const auto offset = quint32(bytes.size());
        // Local header, in order: signature, version needed, flags, method, time, date, CRC,
        // packed size, size, name length and extra length.
        out << quint32(0x04034b50) << quint16(20) << quint16(0) << quint16(Z_DEFLATED) << kTime << kDate << crc
            << packedSize << size << quint16(e.name.size()) << quint16(extra.size());
        out.writeRawData(e.name.constData(), int(e.name.size()));
        out.writeRawData(extra.constData(), int(extra.size()));
        out.writeRawData(packed.constData(), int(packed.size()));
        // Central record, in order: signature, made by, needed, flags, method, time, date, CRC,
        // both sizes, name, extra and comment lengths, disk, internal attributes, external
        // attributes and the local header offset.
        dir << quint32(0x02014b50) << quint16(20) << quint16(20) << quint16(0) << quint16(Z_DEFLATED) << kTime << kDate
            << crc << packedSize << size << quint16(e.name.size()) << quint16(extra.size()) << quint16(0) << quint16(0)
            << quint16(0) << quint32(0) << offset;
        dir.writeRawData(e.name.constData(), int(e.name.size()));
        dir.writeRawData(extra.constData(), int(extra.size()));
    }
    // The directory starts right after the last entry's data. The end record stores that offset.
    const auto start = quint32(bytes.size());
    out.writeRawData(directory.constData(), int(directory.size()));
    // End record: both disk numbers are 0, the entry count appears twice, then the directory size,
    // its offset and a zero comment length.
    out << quint32(0x06054b50) << quint16(0) << quint16(0) << quint16(entries.size()) << quint16(entries.size())
        << quint32(directory.size()) << start << quint16(0);
    QFile file(path);
    // False if the file can't be opened or fewer bytes were written than built.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace tivra::test
