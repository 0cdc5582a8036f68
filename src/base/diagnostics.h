#pragma once
#include "base/function_registry.h"
#include "base/value.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

// Diagnostics and machine helpers: the diagnostic box, calls by name, keyboard state, clipboard.
namespace tivra {

// An information box with each element of the list on its own line; anything but a list shows
// nothing.
void WQOUT(const Value &list);
// Puts the text on the clipboard only inside a development environment, so in practice never.
void XCLP(const QString &text);

// Calls a public function by name (trimmed, any case) with 0 to 20 arguments. More arguments:
// a debug-log line and nil. An unknown name: the alert name + " inexistente" and nil. Calls
// from report templates reach only the functions open to them. Errors inside the function
// go on to the error handler.
Value EXECUTAFROMARRAY(const QString &name, const ValueList &arguments = {},
                       FunctionRegistry::Reach from = FunctionRegistry::Reach::Scripts);
Value BQSEXECUTE(const ValueList &arguments);
Value BQSISRUNNING(const ValueList &arguments);
Value BQSKILLPROCESS(const ValueList &arguments);

// Runs a script file with up to ten arguments through the script module's runner
// (Services::runScriptFile): a missing
// or empty file is reported and answers nil; a run that leaves an error adds "Aconteceu um erro
// inesperado no Script".
struct ScriptRun
{
    Value result;
    bool errorLeft = false;
};
Value RUNFSCRIPT(const QString &file, const ValueList &arguments = {});

// Whether Ctrl, Alt or Shift is held now (heldModifiers(), base/keyboard.h): the way every part
// of the program asks for the Ctrl key.
bool VKCONTROL();
bool VKALT();
bool VKSHIFT();

// Puts the text on the clipboard as plain text; false when there is no clipboard.
bool ZCOPYTOCLIPBOARD(const QString &text);
bool COPYTOCLIPBOARD(const QString &text);
// Whether the clipboard holds non-empty plain text.
bool CLIPBOARDASTEXT();

// The program's version text, four numbers joined by points.
QString VERSAOATUAL();
// The version's first number and its last (the build), 0 where the text has none.
int VERSAO();
int RRELEASE();
// Whether the user may open the report designer: always.
bool PERMITEALTERARFAST();
// The database tools' data backup is not offered: says "BACKUP" and does nothing else.
void BACKUP();

void registerDiagnosticsFunctions(FunctionRegistry &registry);

} // namespace tivra
