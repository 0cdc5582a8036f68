/*
 * Runs lock attempts in series with pauses between them. Between series it asks the user or,
 * without a question, gives up after a set number of silent series.
 */
#include "data/locks/lock_retry.h"

#include "base/services.h"
#include "base/wait_until.h"
#include "data/data_error.h"

namespace tivra {

void lockPause(int milliseconds)
{
    if (const auto &pause = services().tests.lockPause) {
        pause(milliseconds);
        return;
    }
    WaitUntil wait(milliseconds);
    // A condition that never holds makes the wait run for its full time.
    wait.run([] { return false; });
}

bool retryLock(const LockRetry &policy, const std::function<bool()> &attempt)
{
    int silentLeft = policy.silentSeries;
    for (;;) {
        for (int i = 0; i < policy.tries; ++i) {
            if (attempt())
                return true;
            if (programEnding())
                return false;
            // There is no pause after the last try of a series.
            if (i + 1 < policy.tries)
                lockPause(policy.pauseMs);
        }
        if (!policy.question.isEmpty()) {
            if (!dataAsk(policy.question, policy.title))
                return false;
        } else if (--silentLeft <= 0) {
            return false;
        } else {
            lockPause(policy.pauseMs);
        }
    }
}

} // namespace tivra
