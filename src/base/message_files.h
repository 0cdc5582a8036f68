#pragma once
#include <QStringList>

// File copies, moves and deletions for scripts. Sources may name files with wildcards in the
// file name ("DADOS\*.TXT"); targets are one folder for all, or one target per source. A name
// that is taken gets " (2)", " (3)", ... before its extension; missing folders are made.
// Deleted files go to the desktop's trash.
namespace tivra {

bool MSGCOPY(const QStringList &sources, const QStringList &targets,
             const QString &title = QString(), bool filesOnly = true, bool noConfirmation = true,
             bool noErrorDialogs = false);
bool MSGMOVE(const QStringList &sources, const QStringList &targets,
             const QString &title = QString(), bool filesOnly = true, bool noConfirmation = true,
             bool noErrorDialogs = false);
bool MSGDELETE(const QStringList &files, const QString &title = QString(), bool filesOnly = true,
               bool noConfirmation = true, bool noErrorDialogs = false);

// The first free name for `path`: itself, or "name (n).ext".
QString freeName(const QString &path);

} // namespace tivra
