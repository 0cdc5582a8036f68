#pragma once
#include "base/value.h"

#include <QString>

class QWidget;

namespace tivra {

class FunctionRegistry;

// The window and control classes scripts create by name: TForm():New(oParent) (what DEFINE
// FORM writes), TLabel, TEdit, TMemo, TButton and TCheckBox():New(oForm). A control's cText is
// its text (a window's, its title), nTop, nLeft, nWidth and nHeight its place; other members
// reach the widget's own properties and slots.
void registerScriptWindows(FunctionRegistry &registry);

// A window of the program as scripts see it (the owner of the scripts a window runs); the window
// stays its owner's to end.
Value scriptWindow(QWidget *window);
// The syntax check of a script text: its error told (and the code editor given moved to its
// line), or, with `confirm`, "Sintaxe correta!!!!". Compiling runs none of the script's code.
bool CHKSCRIPT(const QString &text, QWidget *editor = nullptr, bool confirm = true);
// A window the script holds for its owner (FORMFAST's): ending it leaves the window as it was.
Value adoptedScriptWindow(QWidget *window);
// The widget a script value holds, or null.
QWidget *scriptWidget(const Value &value);

} // namespace tivra
