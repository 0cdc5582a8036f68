#pragma once
#include <QByteArray>
#include <QString>

#include <sys/types.h>

struct stat;

// The files the program opens by name in its folder (settings, logs, and in the libraries above:
// database, markers, locks, the unpacker) must be its user's own regular files: in a folder
// other local users can write (with the sticky bit), they could otherwise plant a link that sends
// a write into another of the user's files, a pipe that holds the program, or a file of their own
// that the program would trust.
namespace tivra {

// A file this user may trust: a regular file (no link, folder or device) owned by the user this
// process runs as (or by root), that nobody else can change: not writable by others, and
// writable by its group only when that group is the user's own private group (where umask 002
// makes every file group-writable, and the user is its only member).
bool trustworthy(const struct stat &st);

// Whether anyone but this user (and root) can write what `st` describes, under the same rule.
bool writableByOthers(const struct stat &st);

// The name of a user, for messages; the number when it has none.
QString userName(uid_t uid);

// "drwxrwxrwx, dono fulano, grupo equipe": how a folder (or file, link not followed) is open to
// others, for messages.
QString folderPermissions(const QString &folder);

// A path as the user would type it in a shell, for the commands a message gives: quoted when it
// holds anything but plain characters.
QString shellWord(const QString &path);

// The message for a file in the program's way that is not its user's own: the file with its
// owner and permissions, its folder's, and the commands that mend them.
QString notOwnFile(const QString &path);

// Opens `path` for reading without following a link, and checks the descriptor it got (never
// the path again): -1 with `why` (Portuguese, naming the file and its folder's permissions) when
// it is missing, or is not a file this user may trust.
int openOwnFile(const QString &path, QString *why = nullptr);

// Opens the file at `path` with `access` (O_RDONLY, O_WRONLY | O_APPEND, ...), creating it (0600)
// when missing, without following a link, waiting on a pipe or emptying anything: -1 with `why`
// when what is there is not this user's own regular file. With `makePrivate`, one that others
// could read or write is made this user's alone.
int openOwnFileCreating(const QString &path, int access, QString *why = nullptr, bool makePrivate = false);

// Empty when nothing is at `path` or it is a regular file of this user's (or root's), looked at
// without following a link; else notOwnFile(). For a file about to be replaced by a rename.
QString notOwnInPlace(const QString &path);

// Appends `bytes` to the file at `path` (made 0600 when missing) in one write, through
// openOwnFileCreating(): nothing written, and `why` set, when what is there is not this user's own.
bool appendOwnFile(const QString &path, const QByteArray &bytes, QString *why = nullptr);

} // namespace tivra
