#pragma once

// Public functions of the window, exchange and report libraries that scripts reach by name and
// that need what only the whole program has: the main data source, a script's windows.
namespace tivra {

void registerPublicFunctions();

} // namespace tivra
