/*
 * Writes one entry's data. open() starts a raw entry in minizip, writes the encryption header and
 * sets up deflate. write() keeps the CRC and size of the plain data and passes bytes, deflated or
 * as they are, to put(), which encrypts them in place before handing them on. close() finishes
 * deflate and closes the raw entry with that CRC and size.
 */
#include "platform/entry_writer.h"

namespace tivra::minizip {

namespace {

// The upper byte names Unix as the host system and the lower one version 2.0 of the format.
constexpr unsigned long kMadeOnUnix = (3 << 8) | 20;
constexpr unsigned long kEncrypted = 0x1;
constexpr unsigned long kUtf8Name = 0x800;
constexpr qsizetype kOutputChunk = 64 * 1024;

} // namespace

EntryWriter::EntryWriter(zipFile zip) : zip_(zip) {}

EntryWriter::~EntryWriter()
{
    if (deflating_)
        deflateEnd(&stream_);
}

bool EntryWriter::open(const QByteArray &rawName, bool utf8Name, const zip_fileinfo &info,
                       int level, const QByteArray &password, uLong crc, qint64 size)
{
    // Level 0 stores the data uncompressed; out-of-range levels are clamped, so 12 becomes 9.
    level = qBound(0, level, 9);
    unsigned long flags = utf8Name ? kUtf8Name : 0;
    if (!password.isEmpty()) {
        crypto_.emplace(password);
        flags |= kEncrypted;
        expectedCrc_ = crc;
    }
    // The raw flag (1) makes minizip write the bytes unchanged; the last argument asks for zip64
    // fields once the size reaches 4 GiB.
    if (zipOpenNewFileInZip4_64(zip_, rawName.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                level == 0 ? 0 : Z_DEFLATED, level, 1, -MAX_WBITS, DEF_MEM_LEVEL,
                                Z_DEFAULT_STRATEGY, nullptr, 0, kMadeOnUnix, flags,
                                size >= 0xFFFFFFFFLL)
        != ZIP_OK)
        return false;
    opened_ = true;
    crc_ = crc32(0, nullptr, 0);
    output_.resize(kOutputChunk);
    if (crypto_) {
        // The header's last byte lets readers check the password against the CRC's top byte, which
        // is why the CRC must be known before the data.
        QByteArray header = crypto_->header(quint8(crc >> 24));
        // The header is encrypted already: write it past put(), which would encrypt again.
        if (zipWriteInFileInZip(zip_, header.constData(), unsigned(header.size())) != ZIP_OK)
            return false;
    }
    if (level > 0) {
        if (deflateInit2(&stream_, level, Z_DEFLATED, -MAX_WBITS, DEF_MEM_LEVEL,
                         Z_DEFAULT_STRATEGY)
            != Z_OK)
            return false;
        deflating_ = true;
    }
    return true;
}

bool EntryWriter::put(char *data, qsizetype size)
{
    if (size == 0)
        return true;
    if (crypto_)
        crypto_->encrypt(data, size);
    return zipWriteInFileInZip(zip_, data, unsigned(size)) == ZIP_OK;
}

bool EntryWriter::deflateAll(int flush)
{
    for (;;) {
        stream_.next_out = reinterpret_cast<Bytef *>(output_.data());
        stream_.avail_out = uInt(output_.size());
        const int rc = deflate(&stream_, flush);
        if (rc == Z_STREAM_ERROR)
            return false;
        if (!put(output_.data(), output_.size() - qsizetype(stream_.avail_out)))
            return false;
        // Finishing loops until deflate reports the stream's end; otherwise, an output buffer left
        // unfilled means all input was taken.
        if (flush == Z_FINISH ? rc == Z_STREAM_END : stream_.avail_out != 0)
            return true;
    }
}

bool EntryWriter::write(const char *data, qint64 size)
{
    crc_ = crc32(crc_, reinterpret_cast<const Bytef *>(data), uInt(size));
    size_ += quint64(size);
    if (!deflating_) {
        // put() encrypts in place, so the caller's const bytes are copied first.
        QByteArray copy(data, size);
        return put(copy.data(), copy.size());
    }
    stream_.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    stream_.avail_in = uInt(size);
    return deflateAll(Z_NO_FLUSH);
}

bool EntryWriter::close()
{
    if (!opened_)
        return false;
    opened_ = false;
    bool ok = !deflating_ || deflateAll(Z_FINISH);
    ok = zipCloseFileInZipRaw64(zip_, size_, crc_) == ZIP_OK && ok;
    return ok && (!crypto_ || crc_ == expectedCrc_);
}

} // namespace tivra::minizip
