#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tivra::test {

// One entry of a hand-made archive: any name, hostile ones included.
struct RawEntry
{
    QByteArray name;
    QByteArray data;
    unsigned unixMode = 0;  // non-zero: stored as made on Unix with these mode bits
};

// Writes the archive with minizip directly, bypassing the program's own writer.
bool buildZip(const QString &path, const QList<RawEntry> &entries);

// An entry whose headers say what the test wants rather than what it holds: the data is
// deflated as it is, the sizes written are the declared ones.
struct ForgedEntry
{
    QByteArray name;
    QByteArray data;
    std::optional<quint32> declaredSize;   // unpacked; unset: the true size
    std::optional<quint32> declaredPacked; // packed; unset: the true size
};

// Writes the archive byte by byte, headers included, so that nothing corrects a lie. `extra`:
// the extra field of every entry, in its local and central headers alike.
bool buildForgedZip(const QString &path, const QList<ForgedEntry> &entries, const QByteArray &extra = {});

// An extra field of `bytes` (a multiple of 4, at most 65532) made of empty sub-records, as some
// packers pad their headers.
QByteArray emptySubRecords(int bytes);

} // namespace tivra::test
