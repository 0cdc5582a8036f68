#pragma once
#include "platform/zip_crypto.h"
#include "platform/zip_directory.h"

#include <QByteArray>
#include <QString>

#include <zlib.h>

#include <optional>

// Reads the data of the entry an archive is positioned on: the stored bytes come raw from
// minizip and are decrypted (the zip format's traditional encryption) and inflated here,
// because Debian builds minizip's reader without decryption. The size and CRC-32 are checked
// at the end, so a damaged entry or a wrong password is an error, never silent garbage.
namespace tivra::minizip {

class EntryReader
{
public:
    EntryReader(unzFile file, const DirectoryEntry &entry);
    ~EntryReader();
    EntryReader(const EntryReader &) = delete;
    EntryReader &operator=(const EntryReader &) = delete;

    // False when the entry cannot be opened, uses an unknown method or the password is wrong.
    bool open(const QByteArray &password);
    // Bytes placed in out; 0 at the end of a sound entry; -1 on damaged data.
    qint64 read(char *out, qint64 max);
    // Packed bytes the data read so far came from.
    quint64 packedRead() const { return inflating_ ? quint64(stream_.total_in) : produced_; }

private:
    bool fill();

    unzFile file_;
    const DirectoryEntry &entry_;
    bool opened_ = false;
    bool inflating_ = false;
    bool rawEnd_ = false;
    bool finished_ = false;
    std::optional<ZipCrypto> crypto_;
    QByteArray input_;
    qsizetype inputPos_ = 0;
    z_stream stream_{};
    uLong crc_ = 0;
    quint64 produced_ = 0;
};

} // namespace tivra::minizip
