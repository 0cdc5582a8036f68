#pragma once

// The application's busy flag (lBusy): set while a wait window or a notice is up, so that
// timers and tray actions of the main window hold back.
namespace tivra {

bool appBusy();
void setAppBusy(bool busy);

// Sets the flag for a scope and clears it on every way out, also when an error escapes.
class BusyScope
{
public:
    BusyScope() { setAppBusy(true); }
    ~BusyScope() { setAppBusy(false); }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;
};

} // namespace tivra
