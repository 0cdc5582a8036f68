#pragma once
#include "platform/zip_crypto.h"

#include <QByteArray>

#include <minizip/zip.h>
#include <zlib.h>

#include <optional>

// Writes the data of one new entry: deflated (or stored at level 0) and, with a password,
// encrypted here, and handed to minizip raw. Debian's minizip writes encrypted entries that
// other programs refuse, so minizip only places the bytes.
namespace tivra::minizip {

class EntryWriter
{
public:
    explicit EntryWriter(zipFile zip);
    ~EntryWriter();
    EntryWriter(const EntryWriter &) = delete;
    EntryWriter &operator=(const EntryWriter &) = delete;

    // crc: the CRC-32 of the data to come, needed beforehand only with a password.
    bool open(const QByteArray &rawName, bool utf8Name, const zip_fileinfo &info, int level,
              const QByteArray &password, uLong crc, qint64 size);
    bool write(const char *data, qint64 size);
    // False when the data written does not have the CRC announced for the password header.
    bool close();

private:
    bool put(char *data, qsizetype size);
    bool deflateAll(int flush);

    zipFile zip_;
    bool opened_ = false;
    bool deflating_ = false;
    std::optional<ZipCrypto> crypto_;
    uLong expectedCrc_ = 0;
    uLong crc_ = 0;
    quint64 size_ = 0;
    z_stream stream_{};
    QByteArray output_;
};

} // namespace tivra::minizip
