#pragma once
#include <QString>

#include <functional>

// Making sure the main program has ended before its files are replaced. Its processes are the
// ones running its executable file (never matched by name, so another installation's copy is
// left alone), and only this user's processes are ever signalled.
namespace tivra::kavrop {

struct EndTimings
{
    int graceMs = 15000;     // the program was asked to quit and may still be closing its tables
    int terminateMs = 5000;  // after SIGTERM
    int killMs = 5000;       // after SIGKILL
    int probeTries = 19;     // the executable still busy (ETXTBSY), tried again a second apart
    int probeGapMs = 1000;
};

// True when the program at `executable` no longer runs (or its file does not exist, after
// telling so). Otherwise the user was told why and nothing may be touched. `status` receives
// what is being waited for.
bool ForcaEncerramento(const QString &executable, const EndTimings &timings = {},
                       const std::function<void(const QString &)> &status = {});

// Whether some process of this machine runs the file (open for writing fails with ETXTBSY).
bool executableBusy(const QString &executable);

} // namespace tivra::kavrop
