/*
 * Writes each debug line to Qt's "tivra.debug" category and, when tests have set a sink, hands the
 * sink the same line.
 */
#include "base/diagnostics_log.h"

#include "base/services.h"

#include <QLoggingCategory>

namespace tivra {

namespace {
Q_LOGGING_CATEGORY(debugCategory, "tivra.debug")
} // namespace

void debugLog(const QString &line)
{
    qCDebug(debugCategory).noquote() << line;
    if (const auto &sink = services().tests.debugLog)
        sink(line);
}

} // namespace tivra
