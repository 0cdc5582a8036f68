/*
 * Builds server and system records into scrambled fixed-width blocks, in the layout that parse in
 * server_directory.cpp reads. Each block starts as blanks with its two-character type, the fields
 * are written into their columns, and then the whole block is scrambled with the key.
 */
#include "base/server_directory_file.h"

#include "base/cp1252.h"

namespace tivra::serverdir {

QByteArray defaultKey() { return QByteArrayLiteral("TIVRAXPZKEY"); }

QByteArray scramble(const QByteArray &block, const QByteArray &key)
{
    if (key.isEmpty())
        return block;
    QByteArray out(block);
    // Byte i is combined with key byte i modulo the key length, so scrambling twice with the same
    // key gives back the original block.
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>(out.at(i) ^ key.at(i % key.size()));
    return out;
}

namespace {

// Writes text left-aligned into a fixed column (1-based, inclusive), blank-padded or cut.
void put(QByteArray &block, int from, int to, const QString &text)
{
    // Text longer than the column is cut; shorter text leaves the blanks after it.
    const QByteArray bytes = cp1252::fromUnicode(text).left(to - from + 1);
    block.replace(from - 1, bytes.size(), bytes);
}

QByteArray blankBlock(const char *type)
{
    QByteArray block(kBlockSize, ' ');
    block.replace(0, 2, type);
    return block;
}

} // namespace

QByteArray encodeServer(const ServerRecord &r, const QByteArray &key)
{
    QByteArray b = blankBlock("01");
    put(b, 3, 5, r.codigo);
    put(b, 6, 105, r.dns);
    put(b, 106, 205, r.pass);
    put(b, 206, 215, r.tipoSO);
    put(b, 216, 265, r.login);
    return scramble(b, key);
}

QByteArray encodeSystem(const SystemRecord &r, const QByteArray &key)
{
    QByteArray b = blankBlock("02");
    put(b, 3, 5, r.codigo);
    put(b, 6, 15, r.nomeSoft);
    // An invalid date writes nothing, and parse reads it back as invalid, so the entry counts as
    // in force on any day.
    put(b, 16, 25, r.dataIni.toString(QStringLiteral("dd/MM/yyyy")));
    put(b, 26, 28, r.codServ);
    put(b, 29, 31, r.assoc);
    put(b, 32, 131, r.path);
    return scramble(b, key);
}

} // namespace tivra::serverdir
