#pragma once
#include <QString>

// The debug log: lines for the makers, never shown to the user (refused closes, calls by name
// with too many arguments). It goes to Qt's debug output under "tivra.debug"; tests read it
// through Services::Tests::debugLog.
namespace tivra {

void debugLog(const QString &line);

} // namespace tivra
