#pragma once
#include <QString>
#include <QStringList>

// The program's folders and special places. Folders are answered with a trailing "/"; the
// functions accept Windows names (see resolvePath) and find folders of any letter case.
namespace tivra {

class FunctionRegistry;

// A file or folder name of the program, relative names below the current folder (CURPATH).
QString localPath(const QString &windowsName);

QString CUREXEC();
QString PASTASIS();
// The system folder scripts ask for: the file system's root, where the program keeps nothing.
QString GETWINDIR();
QString GETTEMPDIR();
QString GETTEMPPATH();
// True when the folder exists or could be made (its parent must exist); otherwise the message
// "O diretório <folder> não foi criado..." and false.
bool VESEEXISTEDIRETORIO(const QString &folder);
// True when every level of the folder path exists or could be made, each missing one in turn;
// nothing is said when one cannot.
bool XVESEEXISTEDIRETORIO(const QString &folder);
QStringList CHECKDIR(const QStringList &folders);
bool LISDIR(const QString &folder);
bool ISDIRECTORYX(const QString &folder);
// Removes the folder with everything in it. Symbolic links are removed, never followed.
// A folder that cannot be removed is reported ("Não foi possível apagar diretório") and stops
// the removal: false.
bool RMVDIR(const QString &folder);

void registerFolderFunctions(FunctionRegistry &registry);

} // namespace tivra
