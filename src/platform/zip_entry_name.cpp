/*
 * Splits, checks, compares and converts zip entry names. Most helpers go through levels, so "\"
 * and "/" both act as separators and empty or "." levels disappear.
 */
#include "platform/zip_entry_name.h"

#include <QStringDecoder>

namespace tivra::zipname {

namespace {

bool isSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}

} // namespace

QStringList levels(QStringView name)
{
    QStringList out;
    qsizetype start = 0;
    // i runs one past the end so the last level is closed as well: "a\\.//b" gives "a" and "b".
    for (qsizetype i = 0; i <= name.size(); ++i) {
        if (i < name.size() && !isSeparator(name[i]))
            continue;
        const QStringView level = name.mid(start, i - start);
        if (!level.isEmpty() && level != u".")
            out.append(level.toString());
        start = i + 1;
    }
    return out;
}

bool isUnsafe(QStringView name)
{
    // A leading separator makes the name absolute; an empty name is refused too.
    if (name.isEmpty() || isSeparator(name.front()))
        return true;
    if (name.size() >= 2 && name[1] == u':')
        return true;
    return levels(name).contains(QStringLiteral(".."));
}

QString normalized(QStringView name)
{
    return levels(name).join(u'/');
}

QString bareName(QStringView name)
{
    const QStringList all = levels(name);
    return all.isEmpty() ? QString() : all.last();
}

QString key(QStringView name)
{
    return normalized(name).toCaseFolded();
}

QString maskForm(QStringView name)
{
    QString out = name.toString();
    out.replace(u'/', u'\\');
    return out;
}

bool isFolderEntry(QStringView name)
{
    return !name.isEmpty() && isSeparator(name.back());
}

QString decode(const QByteArray &raw, unsigned long flags)
{
    if (flags & 0x800)
        return QString::fromUtf8(raw);
    // The name is decoded once, without state. Any invalid byte sets hasError, and the name then
    // falls back to Latin-1, one character per byte.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(raw);
    return utf8.hasError() ? QString::fromLatin1(raw) : text;
}

QByteArray encode(const QString &name, bool *utf8)
{
    bool ascii = true;
    for (QChar c : name)
        ascii = ascii && c.unicode() < 0x80;
    *utf8 = !ascii;
    // The bytes are UTF-8 either way. Pure ASCII reads the same under any single-byte reading, so
    // its flag stays clear.
    return name.toUtf8();
}

} // namespace tivra::zipname
