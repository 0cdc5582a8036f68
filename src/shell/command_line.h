#pragma once
#include <QString>
#include <QStringList>

// The program's command line: a file in square brackets (a server directory ".XPZ" or an
// e-mailed package ".SXM"; a name with blanks arrives split and is joined again), "/T..." to
// start in the notification area, "/D" for the debug mode. The first of the two switches ends
// the reading: what follows it is not read.
namespace tivra {

class MainForm;

struct CommandLine
{
    QString file; // as typed, brackets included; empty when none was named
    bool tray = false;
    bool debug = false;
};

CommandLine readCommandLine(const QStringList &arguments);

// Reads the arguments into the main window and loads the file named. A relative file name is
// taken from `startFolder`, the folder the program was started in.
void CarregaParametros(MainForm &main, const QStringList &arguments, const QString &startFolder = {},
                       bool development = false);

// Loads the bracketed file: installs a server directory or unpacks an e-mailed package. False
// when the file is missing, a directory could not be taken, or the kind is neither.
bool CarregaArquivos(MainForm &main, const QString &text, const QString &startFolder = {}, bool development = false);

} // namespace tivra
