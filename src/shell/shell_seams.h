#pragma once
#include <QByteArray>
#include <QString>

#include <functional>

// Where the main window reaches work that other parts of the program do. Each hook is filled by
// the part that owns the work (main.cpp wires what exists); an empty hook means the part is
// not there yet and the main window goes on as the comment says.
namespace tivra {

class TMenuPrincipal;
class TBQSADSDataSource;

struct ShellSeams
{
    // Checks, creates and repairs the local tables before anything reads them (the splash
    // window). Empty: tables are used as they are.
    std::function<void(TMenuPrincipal &, TBQSADSDataSource &)> checkTables;
    // Deletes the local data for a rebuild, asking first when `ask`; true when it deleted.
    // Empty: the rebuild is reported as not available.
    std::function<bool(TMenuPrincipal &, bool ask)> deleteDatabase;
    // Reads the command line and any file it names, then takes the server directory.
    std::function<void(TMenuPrincipal &)> readCommandLine;
    // Gives the installation its central and its stores' codes when it has none (an installation
    // file named on the command line, or the set-up window). Empty: the installation is used as
    // it is.
    std::function<void(TMenuPrincipal &)> setUpInstallation;
    // Installs a waiting remote-support package; told whether stores exist.
    std::function<void(bool storesExist)> detectRemoteSupport;
    // Imports the e-mailed package named on the command line (aFiles).
    std::function<void(TMenuPrincipal &)> importMailedPackage;
    // Connects to the central's server and opens the proposal selection (always: even with no
    // open proposal).
    std::function<void(TMenuPrincipal &, bool always)> conectarPropostas;
    // Runs the download and import window for an option; for option 1, whether it imported an
    // agenda. Empty: nothing is downloaded and the answer is false.
    std::function<bool(TMenuPrincipal &, int option)> downloadAndImport;
    // Runs the online refresh of a topic; true when it ended well.
    std::function<bool(TMenuPrincipal &, const QString &topic)> refreshOnline;
    // Sends the unsent requests; true when they were sent.
    std::function<bool(TMenuPrincipal &)> sendRequests;
    // At start: asks the central about order files a send left unconfirmed and marks sent the
    // requests it holds. Empty: the next send asks.
    std::function<void(TMenuPrincipal &)> settleSends;
    // Asks the update server for another version and runs the live update; true when an
    // update was installed. Empty: "no newer version".
    std::function<bool(TMenuPrincipal &)> liveUpdate;
    // The program-wide SQL console (Ctrl+F9).
    std::function<void(TMenuPrincipal &)> sqlConsole;
    // The version history of the update server ("TIVRA.VVR"); empty when it cannot be had.
    std::function<QByteArray(TMenuPrincipal &)> fetchVersionHistory;
    // Shows the update-check window with the news; mandatory shows only "OK". Modal result.
    std::function<int(TMenuPrincipal &, const QString &news, bool mandatory)> showUpdateCheck;

    // Whether the Ctrl key is held now, whether the development mode is on, whether the
    // desktop has a notification area. Empty: asked from the system.
    std::function<bool()> ctrlHeld;
    std::function<bool()> developmentMode;
    std::function<bool()> trayAvailable;
};

} // namespace tivra
