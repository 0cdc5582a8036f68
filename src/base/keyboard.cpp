/*
 * Answers the held modifiers from the services hook when one is installed, and otherwise asks the
 * GUI directly.
 */
#include "base/keyboard.h"

#include "base/services.h"

#include <QGuiApplication>

namespace tivra {

Qt::KeyboardModifiers heldModifiers()
{
    const auto &query = services().keyboardModifiers;
    return query ? query() : QGuiApplication::queryKeyboardModifiers();
}

} // namespace tivra
