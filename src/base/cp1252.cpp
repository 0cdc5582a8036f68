#include "base/cp1252.h"

#include <array>
#include <cstring>

namespace tivra::cp1252 {

namespace {

// 0x80..0x9F; the rest of the page equals Latin-1.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

QChar toUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return QChar(kHigh[byte - 0x80]);
    return QChar(byte);
}

int fromUnicode(QChar ch)
{
    const char16_t u = ch.unicode();
    if (u < 0x80 || (u >= 0xA0 && u < 0x100))
        return u;
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == u)
            return 0x80 + i;
    }
    return -1;
}

namespace {

// True when one of the eight bytes lies in 0x80..0x9F, the only bytes Latin-1 reads otherwise.
bool anyHigh(quint64 word)
{
    constexpr quint64 ones = 0x0101010101010101ULL, tops = 0x8080808080808080ULL;
    const quint64 x = (word & 0xE0E0E0E0E0E0E0E0ULL) ^ tops; // zero where the top bits are 100
    return ((x - ones) & ~x & tops) != 0;
}

} // namespace

QString toUnicode(const char *data, qsizetype size)
{
    // Latin-1 but for 0x80..0x9F: Qt's bulk widening, then those bytes mended, where a line
    // has any (a word of eight bytes tested at a time).
    QString out = QString::fromLatin1(data, size);
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, sizeof word);
        if (anyHigh(word))
            break;
    }
    QChar *dst = nullptr;
    for (; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        if (byte >= 0x80 && byte < 0xA0) {
            if (!dst)
                dst = out.data();
            dst[i] = QChar(kHigh[byte - 0x80]);
        }
    }
    return out;
}

void toUnicode(const char *data, qsizetype size, QString &out)
{
    if (out.isDetached())
        out.resize(size); // a shorter text keeps the storage
    else
        out = QString(size, Qt::Uninitialized);
    QChar *dst = out.data();
    for (qsizetype i = 0; i < size; ++i)
        dst[i] = toUnicode(static_cast<unsigned char>(data[i]));
}

QString toUnicode(const QByteArray &bytes) { return toUnicode(bytes.constData(), bytes.size()); }

QByteArray fromUnicode(const QString &text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    char *dst = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = fromUnicode(text.at(i));
        dst[i] = static_cast<char>(b < 0 ? '?' : b);
    }
    return out;
}

bool canEncode(const QString &text)
{
    for (QChar ch : text) {
        if (fromUnicode(ch) < 0)
            return false;
    }
    return true;
}

namespace {
template <typename Map>
QString mapCase(const QString &text, Map map)
{
    QString out = text;
    for (QChar &ch : out) {
        const QChar mapped = map(ch);
        if (mapped != ch && fromUnicode(mapped) >= 0)
            ch = mapped;
    }
    return out;
}
} // namespace

QString toUpper(const QString &text) { return mapCase(text, [](QChar c) { return c.toUpper(); }); }

QString toLower(const QString &text) { return mapCase(text, [](QChar c) { return c.toLower(); }); }

} // namespace tivra::cp1252
