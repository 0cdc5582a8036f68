#pragma once
#include <QString>
#include <QStringList>

// The folder layout of an installation. Every member ends with one "/".
namespace tivra {

class TPastasApplication
{
public:
    // Fills the members from the program folder; with createFolders, makes Schema, Feedback
    // and Log when they are missing.
    explicit TPastasApplication(const QString &programFolder, bool createFolders = true);

    QString CurPath, PathEmail, PathTIV, PathFast, PathFastCustom, PathAlertas, PathFeedback,
        PathImport, PathExport, PathUpdate, PathRTF, PathLog, PathSchema;
    // A sibling product's folder of the makers; kept for callers that expect it.
    QString PathSibling;
    QStringList aPadroes;

    // The standard folders: with the report library present also Fast and Custom.
    void ChkPadrao(bool createFolders);
};

// The folder functions; each answers the program folder while there is no application object.
QString CURPATH(const QString &replace = {});
QString PATHEMAIL();
QString PATHTIV(const QString &replace = {});
QString PATHFASTPERSONALIZADO();
QString PATHALERTAS();
QString PATHFEEDBACK();
QString PASTAIMPORTACAO();
QString PATHEXPORT();
QString PATHUPDATE();
QString PATHRTF();
QString PATHLOG();
QString PATHLOGERRO();
QString GETPATHSCHEMA();

// Makes a folder when missing; reports "O diretório ... não foi criado..." when it cannot.
bool ensureFolder(const QString &path);
// The path with exactly one trailing "/".
QString withSlash(const QString &path);

} // namespace tivra
