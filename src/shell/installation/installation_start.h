#pragma once
#include <QStringList>

// How an installation gets its central and its stores' codes at start, before the central is
// read: from an installation file named on the command line, else, while no central is
// configured, through the set-up window.
namespace tivra {

class TMenuPrincipal;

// A relative file name is taken from `startFolder`, the folder the program was started in.
void setUpInstallation(TMenuPrincipal &main, const QStringList &arguments, const QString &startFolder = {});

// Applies an installation file; tells the user how it went. True when it was written.
bool applyInstallationFile(TMenuPrincipal &main, const QString &path);

// The set-up and settings windows, openable by name: "TConfiguraInstalacao", "TConfigInternet",
// "TConfigEmail".
void registerInstallationWindows();

} // namespace tivra
