#pragma once
#include <QString>

// The remote-support tool arrives as "ultravnc2016.zip" in the program folder and is unpacked
// into "UltraVnc"; the folder "VNC2016" records that this version was installed. A package that
// could not be installed stays, so the next start or support request tries again.
namespace tivra {

// At start and when the support window opens: installs a waiting package; with `show`, says so.
void DETECTAVNC(bool show = true);
// Unpacks the package into "UltraVnc" without its folders, replacing what was there.
void DESCOMPACTAVNC(const QString &package);
// Where the unpacked tool is.
QString WINVIEWER();

} // namespace tivra
