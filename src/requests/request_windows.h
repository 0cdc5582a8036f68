#pragma once

// Makes request entry, the agenda browser, the catalogue and the agenda and products printouts openable by name from the main window.
namespace tivra {

void registerRequestWindows();

} // namespace tivra
