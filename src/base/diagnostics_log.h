#pragma once
#include <QString>

#include <functional>

// The debug log: lines for the makers, never shown to the user (refused closes, calls by name
// with too many arguments). It goes to Qt's debug output under "tivra.debug"; tests may add a
// sink to read it.
namespace tivra {

void debugLog(const QString &line);
// Installs a sink that also receives every line (null removes it); returns the previous one.
using DebugLogSink = std::function<void(const QString &line)>;
DebugLogSink setDebugLogSink(DebugLogSink sink);

} // namespace tivra
