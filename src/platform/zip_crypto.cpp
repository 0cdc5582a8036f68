/*
 * Runs the traditional zip cipher. Three keys start from fixed values and take in every password
 * byte. Each data byte is XORed with a byte derived from the third key, and then the keys advance
 * on the plain byte, so one object must see an entry's bytes in order.
 */
#include "platform/zip_crypto.h"

#include <QRandomGenerator>

#include <zlib.h>

namespace tivra::minizip {

namespace {

quint32 crcStep(quint32 crc, quint8 byte)
{
    return quint32(get_crc_table()[(crc ^ byte) & 0xFF]) ^ (crc >> 8);
}

} // namespace

ZipCrypto::ZipCrypto(const QByteArray &password) : keys_{0x12345678, 0x23456789, 0x34567890}
{
    for (char c : password)
        update(quint8(c));
}

quint8 ZipCrypto::streamByte() const
{
    const quint32 t = (keys_[2] | 2) & 0xFFFF;
    return quint8((t * (t ^ 1)) >> 8);
}

void ZipCrypto::update(quint8 plain)
{
    keys_[0] = crcStep(keys_[0], plain);
    keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813 + 1;
    keys_[2] = crcStep(keys_[2], quint8(keys_[1] >> 24));
}

void ZipCrypto::encrypt(char *data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        const quint8 plain = quint8(data[i]);
        data[i] = char(plain ^ streamByte());
        update(plain);
    }
}

void ZipCrypto::decrypt(char *data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        data[i] = char(quint8(data[i]) ^ streamByte());
        // The keys advance on the plain byte just decrypted, as encrypt does, which keeps both
        // sides in step.
        update(quint8(data[i]));
    }
}

QByteArray ZipCrypto::header(quint8 checkByte)
{
    QByteArray out(kHeaderSize, Qt::Uninitialized);
    for (int i = 0; i < kHeaderSize - 1; ++i)
        out[i] = char(QRandomGenerator::system()->generate() & 0xFF);
    out[kHeaderSize - 1] = char(checkByte);
    // Encrypting the header through this object leaves its keys ready for the entry's data.
    encrypt(out.data(), out.size());
    return out;
}

} // namespace tivra::minizip
