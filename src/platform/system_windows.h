#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class QWindow;

// Window, sound and network helpers the scripts call by name. Windows are named by their
// native handle (QWindow::winId), as scripts hold them.
namespace tivra::sys {

QWindow *windowByHandle(quintptr handle);
bool PTINRECT(const QList<double> &rect, const QList<double> &point);
bool BRINGWINDOWTOP(quintptr handle);
void FLASHWINDOW(quintptr handle, int count);
// Alpha from 0 (clear) to 255 (opaque).
bool SETLAYEREDWINDOWATTRIBUTES(quintptr handle, int alpha);
// Waits until an event arrives for this thread.
void WAITMESSAGE();
// This computer's IPv4 addresses in the order the resolver gives them for its own name.
QStringList GETLOCALIP();

} // namespace tivra::sys
