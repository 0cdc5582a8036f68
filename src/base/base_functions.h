#pragma once

// Registers every public function and class of the base library by name (FunctionRegistry,
// ClassRegistry). Safe to call more than once; the program start and tests that call by name
// call it.
namespace tivra {

void registerBaseFunctions();

} // namespace tivra
