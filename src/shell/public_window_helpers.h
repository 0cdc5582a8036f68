#pragma once

// The window, data and service helpers scripts reach by name: a window's datasets, the look of
// windows and controls, pickers, menus, progress windows, the installation's folders and the
// support server's services.
namespace tivra {

class FunctionRegistry;

void registerPublicWindowHelpers(FunctionRegistry &registry);
void registerPublicServiceHelpers(FunctionRegistry &registry);

} // namespace tivra
