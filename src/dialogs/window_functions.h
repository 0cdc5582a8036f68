#pragma once

// The dialogs with windows of their own scripts reach by name: wait windows, the input, option,
// memo and date boxes, notes, the list and the screen printout. The program registers them
// after the base functions.
namespace tivra {

class FunctionRegistry;
void registerWindowFunctions(FunctionRegistry &registry);

} // namespace tivra
