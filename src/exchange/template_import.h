#pragma once
#include <QString>

class QWidget;

// A package of report templates ("fast.zip") imported into the report folder: only templates
// newer, to the minute, than the installed ones are taken, so an older package never overwrites
// a newer file. Replaced templates are kept as backups until the package has been unpacked and
// put back when unpacking fails. Two stations sharing the folders never import at once (lock
// "desczip"). The package is deleted after every attempt that got the lock.
namespace tivra {

// Empty folder: the report folder; empty package: "fast.zip" in the current folder.
void IMPORTAZIPFAST(QWidget *parent = nullptr, const QString &folder = {}, const QString &package = {});

} // namespace tivra
