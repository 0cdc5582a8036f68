#pragma once

// Makes request entry, the agenda browser and the agenda printout openable by name from the main window.
namespace tivra {

void registerRequestWindows();

} // namespace tivra
