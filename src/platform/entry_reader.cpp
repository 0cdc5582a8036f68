/*
 * Streams one entry's data. open() opens the entry raw, sets up decryption, checks the password
 * byte and picks inflate or plain copy. read() pulls chunks through fill(), which decrypts each as
 * it arrives, and keeps a running CRC-32 and byte count that the final read compares against the
 * directory entry.
 */
#include "platform/entry_reader.h"

namespace tivra::minizip {

namespace {

constexpr qsizetype kInputChunk = 64 * 1024;

} // namespace

EntryReader::EntryReader(unzFile file, const DirectoryEntry &entry) : file_(file), entry_(entry)
{
}

EntryReader::~EntryReader()
{
    if (inflating_)
        inflateEnd(&stream_);
    if (opened_)
        unzCloseCurrentFile(file_);
}

bool EntryReader::open(const QByteArray &password)
{
    int method = 0;
    int level = 0;
    // The last argument asks minizip for the raw stored bytes, so decryption and inflation happen
    // here.
    if (unzOpenCurrentFile2(file_, &method, &level, 1) != UNZ_OK)
        return false;
    opened_ = true;
    if (entry_.encrypted()) {
        crypto_.emplace(password);
        char header[ZipCrypto::kHeaderSize];
        if (unzReadCurrentFile(file_, header, ZipCrypto::kHeaderSize) != ZipCrypto::kHeaderSize)
            return false;
        crypto_->decrypt(header, ZipCrypto::kHeaderSize);
        // The last header byte repeats the top of the CRC (or of the time, when the sizes
        // follow the data), which tells a wrong password from a right one.
        const quint8 check = (entry_.info.flag & 0x8) ? quint8(entry_.info.dosDate >> 8)
                                                       : quint8(entry_.info.crc >> 24);
        if (quint8(header[ZipCrypto::kHeaderSize - 1]) != check)
            return false;
    }
    if (method == Z_DEFLATED) {
        // Negative window bits mean raw deflate data with no zlib header, as zip entries store it.
        if (inflateInit2(&stream_, -MAX_WBITS) != Z_OK)
            return false;
        inflating_ = true;
    } else if (method != 0) {
        return false;
    }
    crc_ = crc32(0, nullptr, 0);
    return true;
}

bool EntryReader::fill()
{
    // More is read only once the chunk is used up; after the raw end an empty chunk stays.
    if (inputPos_ < input_.size() || rawEnd_)
        return true;
    input_.resize(kInputChunk);
    const int got = unzReadCurrentFile(file_, input_.data(), unsigned(input_.size()));
    if (got < 0)
        return false;
    input_.resize(got);
    inputPos_ = 0;
    rawEnd_ = got == 0;
    if (crypto_)
        crypto_->decrypt(input_.data(), input_.size());
    return true;
}

qint64 EntryReader::read(char *out, qint64 max)
{
    qint64 done = 0;
    // Loops until some bytes come out, since inflate can take input without producing output.
    while (done == 0 && !finished_) {
        if (!fill())
            return -1;
        const qsizetype available = input_.size() - inputPos_;
        if (!inflating_) {
            done = qMin<qint64>(max, available);
            memcpy(out, input_.constData() + inputPos_, size_t(done));
            inputPos_ += done;
            finished_ = rawEnd_;
            continue;
        }
        stream_.next_in = reinterpret_cast<Bytef *>(input_.data() + inputPos_);
        stream_.avail_in = uInt(available);
        stream_.next_out = reinterpret_cast<Bytef *>(out);
        // avail_out is a 32-bit count, so one call fills at most 1 GiB.
        stream_.avail_out = uInt(qMin<qint64>(max, 1 << 30));
        const int rc = inflate(&stream_, Z_NO_FLUSH);
        inputPos_ += available - qsizetype(stream_.avail_in);
        done = qint64(reinterpret_cast<char *>(stream_.next_out) - out);
        // Z_BUF_ERROR with output is only a pause; no output once the raw data is over means it
        // was cut short.
        if (rc == Z_STREAM_END)
            finished_ = true;
        else if (rc != Z_OK && !(rc == Z_BUF_ERROR && done > 0))
            return -1;
        else if (done == 0 && rawEnd_)
            return -1;  // the data ends before the stream does
    }
    crc_ = crc32(crc_, reinterpret_cast<const Bytef *>(out), uInt(done));
    produced_ += quint64(done);
    // The end is reported once, as 0, only when the CRC and size match the directory's; a single
    // wrong byte gives -1.
    if (finished_ && done == 0)
        return (crc_ == entry_.info.crc && produced_ == entry_.info.uncompressed_size) ? 0 : -1;
    return done;
}

} // namespace tivra::minizip
