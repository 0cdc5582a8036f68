#pragma once
#include "base/function_registry.h"

#include <QList>
#include <QString>

// Processes of this user, found through /proc and ended with kill(2): never a shell, and never by
// a name prefix. An executable is named by its full path (a bare name is taken from the program
// folder), matched against each process's own executable.
namespace tivra {

// Process ids whose executable is that file (this process left out).
QList<qint64> processesOf(const QString &executable);
bool isProcessRunning(qint64 pid);
// Whether killProcess may signal it: only this user's own processes, never the system's first
// process, a process group nor this program.
bool mayKillProcess(qint64 pid);
// Asks the process to end (SIGTERM); with force, SIGKILL. False for what mayKillProcess refuses.
bool killProcess(qint64 pid, bool force = false);

// Without terminate: whether one runs. With terminate: ends them all and answers false.
bool LOCATEPROCESSRUNNING(const QString &executable, bool terminate = false);
// Ends them; any still running after that are killed, and it waits up to 2 seconds for them to
// go. True when none runs any more.
bool KILLEXEC(const QString &executable, int waitMs = 2000);

// Starts `command` (a program path and its arguments, separated by blanks, quotes allowed) at
// the user's logon through the desktop's autostart folder.
bool REGISTRARUNSERVICE(const QString &command);

void registerProcessFunctions(FunctionRegistry &registry);

} // namespace tivra
