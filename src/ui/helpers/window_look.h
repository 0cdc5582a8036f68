#pragma once
#include <QString>

class QAbstractButton;
class QPixmap;
class QWidget;

namespace tivra {

// The application's icon name, else the main window's, else the empty text.
QString APPICON();
// The window's caption; when empty, the text of its banner "oBanner1".
QString TITULOFORM(const QWidget *window);
// The button's image at size × size.
void DEFIMAGE(QAbstractButton *control, const QPixmap &image, int size);
void SETTRANSPARENT(QWidget *window);
// The busy cursor while a query runs; CURSORALL: the four-arrow cursor. CURSORRESTORE puts the
// previous one back.
void CURSORSQL();
void CURSORALL();
void CURSORRESTORE();
// Closes the window 100 ms later (to close it from inside its own events).
void TIMERFECHAJANELA(QWidget *window);

} // namespace tivra
