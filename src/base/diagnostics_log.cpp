#include "base/diagnostics_log.h"

#include <QLoggingCategory>

namespace tivra {

namespace {
Q_LOGGING_CATEGORY(debugCategory, "tivra.debug")
DebugLogSink sink;
} // namespace

void debugLog(const QString &line)
{
    qCDebug(debugCategory).noquote() << line;
    if (sink)
        sink(line);
}

DebugLogSink setDebugLogSink(DebugLogSink next)
{
    DebugLogSink previous = std::move(sink);
    sink = std::move(next);
    return previous;
}

} // namespace tivra
