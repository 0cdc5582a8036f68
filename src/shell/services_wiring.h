#pragma once
#include "base/services.h"

// Where the program's services get their owners: every wiring of the program is in
// services_wiring.cpp.
namespace tivra {

class TMenuPrincipal;

// The services of the parts present in this build, for the start-up.
Services programServices();
// The services that need the main window, once its start-up has ended.
void wireMainWindow(Services &services, TMenuPrincipal &window);

} // namespace tivra
