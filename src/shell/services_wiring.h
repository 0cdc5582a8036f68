#pragma once
#include "base/services.h"

// Where the program's services get their owners: every wiring of the program is in
// services_wiring.cpp.
namespace tivra {

class TMenuPrincipal;

// Gives the services their owners among the parts present in this build, for the start-up.
// Members nobody owns here (what tests or a driver installed, the main data source the main
// window opens) are left as they are.
void wireServices(Services &services);
// The administration console's script tabs run through the script runner (part of wireServices).
void wireConsoleScripts();
// The services that need the main window, once its start-up has ended.
void wireMainWindow(Services &services, TMenuPrincipal &window);

} // namespace tivra
