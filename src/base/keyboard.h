#pragma once
#include <QtCore/qnamespace.h>

// The modifier keys held now, asked in this one place: Services::keyboardModifiers when set (tests
// hold keys there), else the system. "Is Ctrl held" is VKCONTROL() (base/diagnostics.h).
namespace tivra {

Qt::KeyboardModifiers heldModifiers();

} // namespace tivra
