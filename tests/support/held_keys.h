#pragma once
#include "base/services.h"

#include <utility>

namespace tivra::test {

// The keyboard as the program reads it (heldModifiers, VKCONTROL): these keys held while the
// object lives, whatever the real keyboard does; the previous reading comes back after.
class HeldKeys
{
public:
    explicit HeldKeys(Qt::KeyboardModifiers keys = Qt::NoModifier)
        : previous_(std::exchange(services().keyboardModifiers, [keys] { return keys; }))
    {
    }
    ~HeldKeys() { services().keyboardModifiers = previous_; }
    HeldKeys(const HeldKeys &) = delete;
    HeldKeys &operator=(const HeldKeys &) = delete;

private:
    std::function<Qt::KeyboardModifiers()> previous_;
};

} // namespace tivra::test
