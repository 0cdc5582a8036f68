/*
 * Answers the program's folder locations and checks, makes and removes folders named by callers or
 * scripts. Every name first passes through localPath, which resolves it against the current
 * folder, so each function works on the resolved path. VESEEXISTEDIRETORIO makes one level and
 * alerts when it cannot. XVESEEXISTEDIRETORIO refuses a blank name, makes every missing level and
 * stays silent. registerFolderFunctions exposes these functions and the installation's folder
 * getters to the function registry by name.
 */
#include "base/folders.h"

#include "base/application.h"
#include "base/dialogs.h"
#include "base/function_registry.h"
#include "base/pastas.h"
#include "base/win_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <utility>

namespace tivra {

QString localPath(const QString &windowsName) { return resolvePath(CURPATH(), windowsName); }

QString CUREXEC()
{
    const TApplication *app = currentApplication();
    // With no current application set, the executable's own folder stands in, given a trailing
    // slash like the application's folder.
    return app ? app->cDirectory : withSlash(QCoreApplication::applicationDirPath());
}

QString PASTASIS() { return CUREXEC(); }

QString GETWINDIR() { return QDir::rootPath(); }

QString GETTEMPDIR() { return withSlash(QDir::tempPath()); }

QString GETTEMPPATH() { return CURPATH(); }

bool VESEEXISTEDIRETORIO(const QString &folder)
{
    const QString path = localPath(folder);
    // mkdir makes only the last level, so a missing parent makes this fail and raise the alert.
    if (QFileInfo(path).isDir() || QDir().mkdir(path))
        return true;
    MsgAlert(QStringLiteral("O diretório ") + folder + QStringLiteral(" não foi criado..."));
    return false;
}

bool XVESEEXISTEDIRETORIO(const QString &folder)
{
    // A blank name is refused before it is resolved, so it can never be reported as an existing
    // folder.
    if (folder.trimmed().isEmpty())
        return false;
    const QString path = localPath(folder);
    // The second isDir check makes success mean that a folder is actually there once mkpath has
    // run.
    return QFileInfo(path).isDir() || (QDir().mkpath(path) && QFileInfo(path).isDir());
}

QStringList CHECKDIR(const QStringList &folders)
{
    for (const QString &f : folders)
        VESEEXISTEDIRETORIO(f);
    // The list comes back as given, whatever each check found; a failure shows only as that
    // folder's alert.
    return folders;
}

bool LISDIR(const QString &folder) { return QFileInfo(localPath(folder)).isDir(); }

bool ISDIRECTORYX(const QString &folder)
{
    QString f = folder.trimmed();
    // A trailing backslash is always dropped, and a slash only when more than one character is
    // left, so "/" stays whole. For example, "C:\Dados\" becomes "C:\Dados".
    if (f.endsWith(QLatin1Char('\\')) || (f.size() > 1 && f.endsWith(QLatin1Char('/'))))
        f.chop(1);
    return LISDIR(f);
}

namespace {

// Depth first: each subfolder is emptied and removed before its parent. The first subfolder that
// cannot be removed stops the walk, and whatever was already deleted stays deleted. A file that
// cannot be deleted is not checked here; the folder's final rmdir then fails and reports it.
bool removeTree(const QString &path)
{
    const QFileInfoList entries = QDir(path).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        // A link to a folder is not descended into, so the walk never reaches anything outside the
        // tree.
        if (entry.isDir() && !entry.isSymLink()) {
            if (!removeTree(entry.filePath()))
                return false;
        } else {
            QFile::remove(entry.filePath()); // a link goes, what it points to stays
        }
    }
    if (QDir().rmdir(path))
        return true;
    MsgAlert(QStringLiteral("Não foi possível apagar diretório"), CNOMEUSU());
    return false;
}

} // namespace

bool RMVDIR(const QString &folder)
{
    if (folder.trimmed().isEmpty())
        return false; // never the current folder by mistake
    const QString path = localPath(folder);
    const QFileInfo info(path);
    // A link named directly is removed as a file, and the folder it points to stays untouched.
    if (info.isSymLink())
        return QFile::remove(path);
    return removeTree(path);
}

void registerFolderFunctions(FunctionRegistry &r)
{
    // Adapts a text function that takes no arguments to the registry; any arguments a script
    // passes are ignored.
    const auto text = [&r](const char *name, QString (*fn)()) {
        r.add(QString::fromLatin1(name), [fn](const Args &) { return Value(fn()); });
    };
    text("CUREXEC", CUREXEC);
    text("PASTASIS", PASTASIS);
    text("GETWINDIR", GETWINDIR);
    text("GETTEMPDIR", GETTEMPDIR);
    text("GETTEMPPATH", GETTEMPPATH);
    // The installation's folders (CURPATH and PATHTIV take a replacement of the folder).
    for (const auto &[name, fn] : {std::pair{"PATHEMAIL", &PATHEMAIL}, std::pair{"PATHFASTPERSONALIZADO", &PATHFASTPERSONALIZADO},
                                   std::pair{"PATHALERTAS", &PATHALERTAS}, std::pair{"PATHFEEDBACK", &PATHFEEDBACK},
                                   std::pair{"PASTAIMPORTACAO", &PASTAIMPORTACAO}, std::pair{"PATHEXPORT", &PATHEXPORT},
                                   std::pair{"PATHUPDATE", &PATHUPDATE}, std::pair{"PATHRTF", &PATHRTF},
                                   std::pair{"PATHLOG", &PATHLOG}, std::pair{"PATHLOGERRO", &PATHLOGERRO},
                                   std::pair{"GETPATHSCHEMA", &GETPATHSCHEMA}})
        text(name, fn);
    // The first argument must be text; a missing or non-text one is passed as "".
    r.add(QStringLiteral("CURPATH"), [](const Args &a) { return Value(CURPATH(argText(a, 0))); });
    r.add(QStringLiteral("PATHTIV"), [](const Args &a) { return Value(PATHTIV(argText(a, 0))); });
    r.addOnText("VESEEXISTEDIRETORIO", VESEEXISTEDIRETORIO);
    r.addOnText("XVESEEXISTEDIRETORIO", XVESEEXISTEDIRETORIO);
    r.addOnText("LISDIR", LISDIR);
    r.addOnText("ISDIRECTORYX", ISDIRECTORYX);
    r.addOnText("RMVDIR", RMVDIR);
    // From scripts, each element of the list argument is checked, and the argument itself is the
    // answer.
    r.add(QStringLiteral("CHECKDIR"), [](const Args &a) {
        for (const Value &v : arg(a, 0).list())
            VESEEXISTEDIRETORIO(v.toText());
        return arg(a, 0);
    });
}

} // namespace tivra
