#pragma once
#include <QString>

class QUrl;

// What windows hand to the desktop, through Services::desktop where a test takes its place.
namespace tivra {

// Opens an address in the user's browser; false when it could not.
bool openAddress(const QUrl &url);
// Where fetched documents are saved: the user's desktop folder.
QString desktopFolder();

} // namespace tivra
