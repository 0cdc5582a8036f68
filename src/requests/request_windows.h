#pragma once

// Makes the request windows openable by name from the main window, other windows and scripts.
namespace tivra {

void registerRequestWindows();

} // namespace tivra
