#pragma once

// Waiting a while without freezing the windows. Both re-enter the message loop: timers and
// window events of the program may run inside them.
namespace tivra {

// Returns once that many seconds (fractions allowed) have passed on a steady clock, so a wait
// across midnight or a change of the computer's clock ends on time; windows keep painting and
// timers keep firing meanwhile. Returns at once when the program is ending.
void WAITSECONDS(double seconds);
// Processes the pending window messages once.
void SYSREFRESH();

} // namespace tivra
