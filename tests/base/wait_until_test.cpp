/*
 * Checks each way WaitUntil::run can end: Done when its condition turns true after a signal it was
 * told to wake on, TimedOut when the limit passes, and Ended once the program is marked as ending.
 */
#include "base/wait_until.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace tivra;

TEST(WaitUntil, EndsOnTheConditionTheLimitOrTheProgramEnd)
{
    // Woken by a signal long before the limit.
    QTimer signal;
    signal.setSingleShot(true);
    bool fired = false;
    QObject::connect(&signal, &QTimer::timeout, [&] { fired = true; });
    WaitUntil byEvent(60000, 60000);
    byEvent.wakeOn(&signal, &QTimer::timeout);
    signal.start(0);
    EXPECT_EQ(byEvent.run([&] { return fired; }), WaitEnd::Done);

    EXPECT_EQ(WaitUntil(30, 5).run([] { return false; }), WaitEnd::TimedOut);

    setProgramEnding(true);
    EXPECT_EQ(WaitUntil(60000).run([] { return false; }), WaitEnd::Ended);
    setProgramEnding(false);
}
