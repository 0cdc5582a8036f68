#pragma once
#include <QString>
#include <QStringList>

#include <functional>

// Opening documents with the program the desktop associates with them, and choosing a file.
// Both go through replaceable functions, so tests neither start programs nor wait on dialogs.
// Documents are handed to the desktop as a file address, never through a shell command line.
namespace tivra {

class FunctionRegistry;

// The program that opens this kind of document (the desktop's opener); "" when the desktop
// knows no program for it.
QString FINDREG(const QString &document);
// Opens the document when a program is associated; otherwise does nothing.
bool OPENFILE(const QString &document);
// Opens the document; when that fails and `showError`, the stop box "Erro ao executar função de
// abertura de abertura de arquivo" with the error code (0: no program found, 2: no such file).
bool ABREARQUIVO(const QString &document, bool showError = false);
// The file-open dialog over the active window; the chosen file's full name, "" when cancelled.
// `filter` is "*.*" or "Description|*.ext|Description|*.a;*.b…"; `filterIndex` counts from 1.
QString CGETFILE(const QString &filter = QStringLiteral("*.*"),
                 const QString &title = QStringLiteral("Escolha o nome do arquivo"), int filterIndex = 1,
                 const QString &folder = QString());
inline QString CGETFILE32(const QString &filter = QStringLiteral("*.*"),
                          const QString &title = QStringLiteral("Escolha o nome do arquivo"),
                          int filterIndex = 1, const QString &folder = QString())
{
    return CGETFILE(filter, title, filterIndex, folder);
}

// Qt's form of a filter: "Texto|*.txt|Todos|*.*" gives {"Texto (*.txt)", "Todos (*)"}.
QStringList qtFileFilters(const QString &filter);

// What the file-open dialog is asked (Services::chooseFile: the program wires the one on screen,
// dialogs/choose_file.h; tests answer it themselves).
struct FileChoice
{
    QString title, folder;
    QStringList filters;
    int filterIndex = 0; // 0-based
};

void registerDocumentFunctions(FunctionRegistry &registry);

} // namespace tivra
