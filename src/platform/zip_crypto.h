#pragma once
#include <QByteArray>
#include <QtGlobal>

// The zip format's traditional encryption: a stream cipher keyed by the password, with a
// 12-byte header whose last byte lets a reader tell a wrong password.
namespace tivra::minizip {

class ZipCrypto
{
public:
    static constexpr int kHeaderSize = 12;

    explicit ZipCrypto(const QByteArray &password);
    void encrypt(char *data, qsizetype size);
    void decrypt(char *data, qsizetype size);
    // The encrypted header of a new entry: random bytes ending in the check byte.
    QByteArray header(quint8 checkByte);

private:
    quint8 streamByte() const;
    void update(quint8 plain);

    quint32 keys_[3];
};

} // namespace tivra::minizip
