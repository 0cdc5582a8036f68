#pragma once

// Makes every library's functions, classes and windows reachable by name (scripts, templates,
// the console, windows opened by class name). The program start calls it; safe to call again.
namespace tivra {

void registerProgramFunctions();

} // namespace tivra
