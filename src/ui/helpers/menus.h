#pragma once
#include <QVariant>

class QMenu;
class QWidget;

namespace tivra {

// Pops the menu up under the control: at its left edge and just below it (or at the given
// place), in the control's own coordinates for a grid, else in its parent's.
void EXECUTAMENUBOTAO(QMenu *menu, QWidget *control, int top = -1, int left = -1);
// An item with a submenu stays enabled only when some item of it is; an item without one is
// disabled when nothing handles its click.
void DESABILITAMENUS(QMenu *menu);
// On a window with pages "oPages1": Insert on the first page runs its Inclui; Esc on another
// page clicks btnCancela and answers false. Otherwise nothing (an invalid answer).
QVariant AVALIATECLA(QWidget *window, int key);

} // namespace tivra
