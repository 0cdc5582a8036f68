#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// Entry names of zip archives. Archives made on Windows separate folders with "\", others
// with "/"; both are folder separators here, and names are compared without letter case.
namespace tivra::zipname {

// The folder levels of a name, without empty and "." levels.
QStringList levels(QStringView name);
// True for a name that could reach outside the folder it is extracted into: an absolute
// name, a drive name ("C:") or a ".." level.
bool isUnsafe(QStringView name);
// Levels joined by "/".
QString normalized(QStringView name);
QString bareName(QStringView name);
// What two names must share to be the same entry.
QString key(QStringView name);
// The form masks are matched against: levels joined by "\", as Windows users write masks.
QString maskForm(QStringView name);
bool isFolderEntry(QStringView name);

// Names are UTF-8 when the entry says so (bit 11 of its flags) or when they read as valid
// UTF-8; anything else is taken byte for byte.
QString decode(const QByteArray &raw, unsigned long flags);
// Plain ASCII stays unflagged; any other name is written as UTF-8 and *utf8 is set.
QByteArray encode(const QString &name, bool *utf8);

} // namespace tivra::zipname
