#pragma once
#include "base/clock.h"

namespace tivra::test {

// Holds the clock's timers for the scope: they fire only when the test releases them.
class HoldTimers
{
public:
    HoldTimers() { clock::holdTimersForTesting(true); }
    ~HoldTimers() { clock::holdTimersForTesting(false); }
    HoldTimers(const HoldTimers &) = delete;
    HoldTimers &operator=(const HoldTimers &) = delete;
};

} // namespace tivra::test
