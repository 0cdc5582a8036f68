#pragma once

// The system helpers (drives, folders, windows, text) by name, for scripts and the console.
namespace tivra {

void registerSystemFunctions();

} // namespace tivra
