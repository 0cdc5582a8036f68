#pragma once
#include <QCoreApplication>

namespace tivra::test {

// Lets the events a step queued (paints, queued calls, focus changes) run before the test looks.
inline void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace tivra::test
