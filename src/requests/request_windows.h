#pragma once

// Makes request entry, the agenda browser, the catalogue and the agenda and products printouts
// openable by name from the main window, and the online request list ("TConsultaSol2") by name.
namespace tivra {

void registerRequestWindows();

} // namespace tivra
