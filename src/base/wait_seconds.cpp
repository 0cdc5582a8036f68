/*
 * WAITSECONDS turns the seconds into a steady-clock end time and hands it to a WaitUntil loop;
 * SYSREFRESH runs the pending events once.
 */
#include "base/wait_seconds.h"

#include "base/clock.h"
#include "base/wait_until.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace tivra {

void WAITSECONDS(double seconds)
{
    // Negative or tiny waits round to zero and only refresh: 0.0004 seconds gives 0 ms.
    const qint64 milliseconds = std::llround(std::max(seconds, 0.0) * 1000);
    if (milliseconds <= 0) {
        SYSREFRESH();
        return;
    }
    const qint64 end = clock::elapsedMs() + milliseconds;
    WaitUntil(int(std::min<qint64>(milliseconds, 24 * 3600 * 1000)), int(std::min<qint64>(milliseconds, 20)))
        .run([end] { return clock::elapsedMs() >= end; });
}

void SYSREFRESH() { QCoreApplication::processEvents(); }

} // namespace tivra
