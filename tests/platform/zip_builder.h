#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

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

} // namespace tivra::test
