#pragma once

// The dialogs, wait windows, call-stack texts and error helpers scripts reach by name.
namespace tivra {

class FunctionRegistry;
void registerDialogFunctions(FunctionRegistry &registry);

} // namespace tivra
