#pragma once

// Names of features this program does not have (account movements, a text cipher), kept so that
// scripts and expressions that call them find something.
namespace tivra {

class FunctionRegistry;

void registerAbsentFunctions(FunctionRegistry &registry);

} // namespace tivra
