#pragma once
#include <QStringList>

// The dialogs without windows of their own (notices, file copies, saved messages), call-stack
// texts and error helpers scripts reach by name. The window dialogs are registered by the window
// library (dialogs/window_functions.h).
namespace tivra {

class FunctionRegistry;
class Value;
void registerDialogFunctions(FunctionRegistry &registry);

// One name or a list of names, as a script gives them to the file and list dialogs.
QStringList textList(const Value &value);

} // namespace tivra
