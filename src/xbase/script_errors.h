#pragma once
#include <QString>

// The program's error objects as scripts hold them: GERAERROR and BQS_GENERROR make one,
// BQS_CLSSETERROR hands it to the running script's error block, BQSXSERROR to the program's
// handler, _SCR_GETERROR writes its text.
namespace tivra {

class FunctionRegistry;

namespace xbase {

class ErrorValue;

// "Error BASE/12  description: operation" ("Atention " for a warning, "(DOS Error n) " when
// the error carries an OS code; the file name in place of the operation when there is one).
QString scriptErrorText(const ErrorValue &error);

void registerScriptErrorFunctions(FunctionRegistry &registry);

} // namespace xbase
} // namespace tivra
