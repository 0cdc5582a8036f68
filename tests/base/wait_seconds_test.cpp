#include "base/services.h"
#include "base/wait_seconds.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace tivra;

namespace {

// A steady clock that moves 7 ms at every look, and a wall clock near midnight that moves with
// it: the wait must end by the steady clock alone.
struct SteppingClock
{
    SteppingClock()
    {
        services().tests.elapsedMs = [this] { return elapsed += 7; };
        services().tests.now = [this] {
            return QDateTime(QDate(2026, 12, 14), QTime(23, 59, 59)).addMSecs(elapsed);
        };
    }
    ~SteppingClock()
    {
        services().tests.elapsedMs = nullptr;
        services().tests.now = nullptr;
    }
    qint64 elapsed = 1000;
};

} // namespace

TEST(WaitSeconds, EndsOnTheSteadyClockWithTimersFiringMeanwhile)
{
    struct Case
    {
        double seconds;
        qint64 atLeast;
    };
    for (const Case c : {Case{0.5, 500}, Case{2, 2000}}) {
        SteppingClock clock;
        int fired = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] { ++fired; });
        timer.start(0);
        const qint64 start = clock.elapsed;
        WAITSECONDS(c.seconds);
        const qint64 waited = clock.elapsed - start;
        EXPECT_GE(waited, c.atLeast) << c.seconds;
        EXPECT_LT(waited, c.atLeast + 200) << c.seconds;
        EXPECT_GT(fired, 0) << c.seconds; // the message loop ran inside the wait
    }
}

TEST(WaitSeconds, NothingToWaitStillProcessesPendingEvents)
{
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    WAITSECONDS(0);
    EXPECT_TRUE(ran);
    ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    SYSREFRESH();
    EXPECT_TRUE(ran);
}
