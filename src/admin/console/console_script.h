#pragma once
#include "comm/outcome.h"

#include <QString>

class QWidget;

#include <functional>

// How the console's script tabs run their text. The program sets the hook at start to the
// script runner; without it a script tab says that scripts cannot run yet.
namespace tivra {

struct ConsoleScriptHook
{
    // Compiles the text and runs its first function on the GUI thread for `window` (the
    // scripts' owner, whose report component FASTREP uses). Done when it ran to the end; Refused
    // with the error text (and its line) when it did not compile, failed or was stopped. It must
    // let the event loop turn now and then, so that stop can reach it.
    std::function<Outcome(const QString &text, QWidget *window)> run;
    // Asks the running script to stop as soon as it can (Ctrl+Break or the tab's "Parar").
    std::function<void()> stop;
};

// The program's one hook (empty until the program sets it).
ConsoleScriptHook &consoleScriptHook();

} // namespace tivra
