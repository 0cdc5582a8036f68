#pragma once
#include <QString>
#include <QStringList>

// The update unpacker's command line: the system id, then the main program's executable, given
// as one quoted argument or split at its blanks.
namespace tivra::kavrop {

// The executable path gathered from the arguments after the id: an argument holding two double
// quotes is taken whole (replacing what was gathered) and ends the scan, one without quotes is
// appended, one with a single quote is skipped; the quotes are then removed.
QString joinExecutablePath(const QStringList &afterId);

struct Arguments
{
    QString id;
    QString package;    // id + ".att" in the working folder
    QString executable; // absolute
    QString target;     // the executable's folder, with a trailing "/"
};

// From the arguments (without the program's own name). With the id alone the executable is
// the id's file in the working folder; a path without a folder lies in the unpacker's folder.
Arguments readArguments(const QStringList &arguments, const QString &workingFolder, const QString &ownFolder);

} // namespace tivra::kavrop
