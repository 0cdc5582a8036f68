#pragma once
#include <QString>

#include <functional>

// How a lock that another station holds is waited for: a series of 20 tries one second apart,
// the windows painting in between; when a series is used up the user is asked whether to try
// again (Yes: another series, No: give up). Without a question the series run silently, but
// only a few of them: a lock nobody may be asked about never waits for ever.
namespace tivra {

// The pause between tries; the default waits while processing events and ends early when the
// program is closing. Tests set Services::Tests::lockPause to one that returns at once.
void lockPause(int milliseconds);

struct LockRetry
{
    int tries = 20;         // tries in a series
    int pauseMs = 1000;     // between two tries
    int silentSeries = 3;   // series run without a question before giving up
    QString question;       // empty: do not ask
    QString title;          // of the question
};

// Runs `attempt` until it succeeds (true) or the user or the silent limit gives up (false).
bool retryLock(const LockRetry &policy, const std::function<bool()> &attempt);

} // namespace tivra
