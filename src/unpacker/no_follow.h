#pragma once
#include <QByteArray>
#include <QString>

// File steps of the unpacker that never follow a symbolic link: the staging and backup folders
// and the files it replaces are its own, and a link planted in their place must neither be
// emptied nor written through. Paths are given without a trailing "/" (which would follow one).
namespace tivra::kavrop::nofollow {

enum class Kind { Missing, File, Folder, Link, Other };

Kind kindOf(const QString &path);

// The path itself (not what a link points to) exists, is no link, and belongs to the user this
// process runs as.
bool ownedByMe(const QString &path);

// Removes a file, a link (never what it points to) or a folder with everything in it.
bool removeTree(const QString &path);

// A new folder that only its owner can enter; false (with the reason) when anything is there.
bool makePrivateFolder(const QString &path, QString &why);

// SHA-256 of a regular file; empty for anything else or when it cannot be read.
QByteArray hashOf(const QString &path);

// Copies a regular file into a new file (never over an existing one), with the mode bits of the
// source or `mode` when given, flushed to disk.
bool copyFile(const QString &from, const QString &to, QString &why, int mode = -1);
// The same from an open descriptor (read from where it stands), with the mode bits `mode`.
bool copyFile(int from, const QString &to, QString &why, int mode);

// Writes every byte to a descriptor, again after an interrupted or short write.
bool writeAll(int fd, const char *data, qint64 size);

// Flushes a file's or a folder's entries to disk.
bool syncPath(const QString &path);

// Mode bits (07777) of a regular file or folder; -1 for anything else.
int modeOf(const QString &path);

} // namespace tivra::kavrop::nofollow
