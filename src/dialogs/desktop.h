#pragma once
#include <QString>

class QUrl;

// What windows hand to the desktop, through Services::desktop where a test takes its place.
namespace tivra {

// Opens an address in the user's browser; false when it could not.
bool openAddress(const QUrl &url);
// Where files the user makes or fetches are saved and save dialogs start: the desktop when this
// machine has one, else the documents folder, else the home folder. Always an existing folder;
// none is created for the occasion.
QString desktopFolder();
// How a message names that folder: "na sua área de trabalho", or "na pasta " and its path.
QString savedPlaceText(const QString &folder);

} // namespace tivra
