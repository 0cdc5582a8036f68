/*
 * One file-local bool backs the flag; setAppBusy overwrites it and appBusy reads it.
 */
#include "base/wait_busy.h"

namespace tivra {

namespace {
bool busyFlag = false;
}

bool appBusy() { return busyFlag; }
void setAppBusy(bool busy) { busyFlag = busy; }

} // namespace tivra
