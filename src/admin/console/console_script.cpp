/*
 * Holds the program's single script hook, created on first call.
 */
#include "admin/console/console_script.h"

namespace tivra {

ConsoleScriptHook &consoleScriptHook()
{
    static ConsoleScriptHook hook;
    return hook;
}

} // namespace tivra
