#pragma once
#include <QString>

// A package the central sent by e-mail (".SXM"): a zip archive with a product list, an agenda
// and notices, unpacked into the import folder and imported as if it had been downloaded.
namespace tivra {

class MainForm;

// Copies the package into the import folder and unpacks it there without its folders; the names
// written go to main.aFiles. False when the copy failed. Entries that would leave the import
// folder make the whole package refused; a package that unpacks far beyond its size is refused
// with a message naming it, and neither its copy nor anything of it stays in the import folder.
bool CarregaSXM(MainForm &main, const QString &file);

// Imports what main.aFiles names: the last product list ("L*.LST") and the last agenda (any
// other ".LST") through the download window, notices (".RTF") moved to the program folder.
void AcionaImportacaodoEmail(MainForm &main);

} // namespace tivra
