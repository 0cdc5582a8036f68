#pragma once
#include <QStringList>

// How an installation gets its central and its stores' codes at start, before the central is
// read: from an installation file named on the command line, else, while no central is
// configured, through the set-up window.
namespace tivra {

class TApplication;
class TMenuPrincipal;

// A relative file name is taken from `startFolder`, the folder the program was started in.
void setUpInstallation(TMenuPrincipal &main, const QStringList &arguments, const QString &startFolder = {});

// An installation file with a [BancoDeDados] section (Servidor, Porta, Banco, Usuario, Senha)
// joins this station to the installation already on that server, before the main window opens
// its tables; tells the user how it went. False when the program is not to go on (the join was
// refused); true when there was no such file or the join was made.
bool joinFromInstallationFile(TApplication &app, const QStringList &arguments, const QString &startFolder = {});

// Applies an installation file; tells the user how it went. True when it was written.
bool applyInstallationFile(TMenuPrincipal &main, const QString &path);

// The set-up and settings windows, openable by name: "TConfiguraInstalacao", "TConfigInternet",
// "TConfigEmail".
void registerInstallationWindows();

} // namespace tivra
