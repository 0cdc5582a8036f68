#pragma once
#include <QByteArray>
#include <QString>

// The main window's update check and live update, as the start-up wires them.
namespace tivra {

class MainForm;

// The update server's version history ("TIVRA.VVR", kept in the program folder); empty when
// it cannot be had.
QByteArray fetchVersionHistory(MainForm &main);
// The notice of a newer version; its modal result (1 "Sim" or "OK", 2 "Não").
int showUpdateCheck(MainForm &main, const QString &news, bool mandatory);
// Asks the update server for another version and, when there is one, downloads it and hands it
// to the unpacker; true when the unpacker took over and the program must end.
bool runLiveUpdate(MainForm &main);

} // namespace tivra
