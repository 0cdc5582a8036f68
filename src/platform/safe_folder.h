#pragma once
#include "base/own_regular_file.h"

#include <QString>
#include <QStringList>

// The rule for the folders the program keeps its files in: the program folder, its data folders
// and the folders of its locks. The program trusts the files there by name (settings, database,
// journal, markers, locks, the unpacker), so nobody but its user may be able to put, replace or
// remove them.
namespace tivra {

// Empty when `folder` and every folder above it (as written and as the links lead) belong to
// this user or root and nobody else can write them. A folder others can write is accepted only
// with the sticky bit, where nobody removes or renames another's file, so a file the program
// opens there is its own when it checks the file it opened (own_file.h). Else the message, in
// Portuguese, that names the folder at fault, its owner and permissions, and the command that
// mends it.
QString unsafeFolder(const QString &folder);

// The check at start, before anything in the program folder is opened: the folder, those of
// `dataFolders` that exist, and those of `files` that exist, each of which must be this user's
// own regular file nobody else can change (a link, a pipe, another user's file are refused
// without being opened for more than a look). Empty when all is well, else the first problem.
QString unsafeProgramFolder(const QString &folder, const QStringList &dataFolders, const QStringList &files);

} // namespace tivra
