/*
 * Builds an installation's folder layout from the program folder and answers it to scripts.
 * TPastasApplication holds the paths. The upper-case functions read them from the current
 * application's Pastas object through a pointer to member and resolve each path's letter case
 * again on every call. While no such object exists they fall back to the program folder, which is
 * the application's cDirectory or the working directory.
 */
#include "base/pastas.h"

#include "base/application.h"
#include "base/dialogs.h"
#include "base/win_path.h"

#include <QDir>
#include <QFileInfo>

namespace tivra {

QString withSlash(const QString &path)
{
    QString p = QDir::fromNativeSeparators(path);
    // Extra trailing slashes are removed, but a lone "/" stays: "/opt/tiv//" becomes "/opt/tiv/".
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p.endsWith(QLatin1Char('/')) ? p : p + QLatin1Char('/');
}

bool ensureFolder(const QString &path)
{
    // An existing folder of another letter case is the same folder.
    const QString real = resolvePath(path);
    // mkpath makes missing parent folders too; the alert names the path as given, not the resolved
    // one.
    if (QFileInfo(real).isDir() || QDir().mkpath(real))
        return true;
    MsgAlert(QStringLiteral("O diretório ") + path + QStringLiteral(" não foi criado..."));
    return false;
}

TPastasApplication::TPastasApplication(const QString &programFolder, bool createFolders)
{
    const QString p = withSlash(programFolder);
    // These four members are the program folder itself; the others are its subfolders.
    CurPath = PathEmail = PathTIV = PathSibling = p;
    PathFast = p + QStringLiteral("Fast/");
    PathFastCustom = p + QStringLiteral("Custom/");
    PathAlertas = p + QStringLiteral("Alertas/");
    PathFeedback = p + QStringLiteral("Feedback/");
    PathImport = p + QStringLiteral("Import/");
    PathExport = p + QStringLiteral("Export/");
    PathUpdate = p + QStringLiteral("Update/");
    PathRTF = p + QStringLiteral("RTF/");
    PathLog = p + QStringLiteral("Log/");
    PathSchema = p + QStringLiteral("Schema/");
    if (createFolders) {
        for (const QString &f : {PathSchema, PathFeedback, PathLog})
            ensureFolder(f);
    }
}

void TPastasApplication::ChkPadrao(bool createFolders)
{
    // Cleared so that a repeated call does not list a folder twice.
    aPadroes.clear();
    // Fast and Custom are added only when FRSystH.dll is in CurPath.
    if (QFileInfo::exists(CurPath + QStringLiteral("FRSystH.dll")))
        aPadroes << PathFast << PathFastCustom;
    aPadroes << PathAlertas << PathFeedback << PathLog << PathSchema;
    if (createFolders) {
        for (const QString &f : std::as_const(aPadroes))
            ensureFolder(f);
    }
}

namespace {

TPastasApplication *pastas()
{
    TApplication *app = currentApplication();
    return app ? app->Pastas.get() : nullptr;
}

QString programFolder()
{
    TApplication *app = currentApplication();
    // An application that has no Pastas object answers its cDirectory here.
    return app ? app->cDirectory : withSlash(QDir::currentPath());
}

QString folder(QString TPastasApplication::*member)
{
    TPastasApplication *p = pastas();
    // Folders made by older versions may differ in letter case.
    return p ? withSlash(resolvePath(p->*member)) : programFolder();
}

} // namespace

QString CURPATH(const QString &replace)
{
    // A replacement is dropped while there is no Pastas object, and the answer is then the program
    // folder.
    if (!replace.isEmpty() && pastas())
        pastas()->CurPath = withSlash(replace);
    return folder(&TPastasApplication::CurPath);
}

QString PATHTIV(const QString &replace)
{
    if (!replace.isEmpty() && pastas())
        pastas()->PathTIV = withSlash(replace);
    return folder(&TPastasApplication::PathTIV);
}

QString PATHEMAIL() { return folder(&TPastasApplication::PathEmail); }
QString PATHFASTPERSONALIZADO() { return folder(&TPastasApplication::PathFastCustom); }
QString PATHALERTAS() { return folder(&TPastasApplication::PathAlertas); }
QString PATHFEEDBACK() { return folder(&TPastasApplication::PathFeedback); }
QString PASTAIMPORTACAO() { return folder(&TPastasApplication::PathImport); }
QString PATHEXPORT() { return folder(&TPastasApplication::PathExport); }
QString PATHUPDATE() { return folder(&TPastasApplication::PathUpdate); }
QString PATHRTF() { return folder(&TPastasApplication::PathRTF); }
QString PATHLOG() { return folder(&TPastasApplication::PathLog); }
// The Erros subfolder is not created here.
QString PATHLOGERRO() { return PATHLOG() + QStringLiteral("Erros/"); }
QString GETPATHSCHEMA() { return folder(&TPastasApplication::PathSchema); }

} // namespace tivra
