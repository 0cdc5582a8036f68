/*
 * Turns the unpacker's command line into the system id and the absolute paths of the package, the
 * executable and its folder.
 */
#include "unpacker/kavrop_arguments.h"

#include "base/pastas.h"
#include "base/win_path.h"

#include <QDir>
#include <QFileInfo>

namespace tivra::kavrop {

QString joinExecutablePath(const QStringList &afterId)
{
    QString path;
    for (const QString &argument : afterId) {
        const qsizetype first = argument.indexOf(QLatin1Char('"'));
        if (first < 0) {
            // Unquoted pieces are joined with no blank between them, so {"/opt/my", "prog"} gives
            // "/opt/myprog".
            path += argument;
            continue;
        }
        if (argument.indexOf(QLatin1Char('"'), first + 1) > first) {
            path = argument;
            break;
        }
    }
    return path.remove(QLatin1Char('"'));
}

Arguments readArguments(const QStringList &arguments, const QString &workingFolder, const QString &ownFolder)
{
    Arguments out;
    if (arguments.isEmpty())
        return out;
    out.id = arguments.first().trimmed();
    const QString working = withSlash(QDir(workingFolder).absolutePath());
    out.package = resolvePath(working, out.id + QStringLiteral(".att"));
    QString executable = joinExecutablePath(arguments.mid(1)).trimmed();
    // With the id alone, the executable is the id's file in the working folder.
    if (executable.isEmpty()) {
        out.executable = resolvePath(working, out.id);
    } else if (!executable.contains(QLatin1Char('/'))) {
        out.executable = resolvePath(withSlash(QDir(ownFolder).absolutePath()), executable);
    } else {
        // A path containing "/" is made absolute against the working folder.
        out.executable = QFileInfo(QDir(working), executable).absoluteFilePath();
    }
    out.target = withSlash(QFileInfo(out.executable).absolutePath());
    return out;
}

} // namespace tivra::kavrop
