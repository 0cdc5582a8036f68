/*
 * Checks clock::start and stop under test::HoldTimers. While a hold is in scope, started timers
 * are only recorded, then released together on request, and each fires once. After the hold ends,
 * starting a timer runs it normally.
 */
#include "base/clock.h"

#include "hold_timers.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace tivra {
namespace {

TEST(ClockTimers, HeldTimersWaitForTheTestAndFireOnceWhenReleased)
{
    int fired = 0;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setInterval(60000);
    QObject::connect(&timer, &QTimer::timeout, [&fired] { ++fired; });
    {
        test::HoldTimers hold;
        clock::start(timer);
        clock::start(timer); // a restart keeps one entry
        EXPECT_FALSE(timer.isActive());
        ASSERT_EQ(clock::heldTimers(), QList<QTimer *>{&timer});

        auto gone = std::make_unique<QTimer>();
        clock::start(*gone);
        // Deleting a held timer removes it from the list, so heldTimers lists only live timers.
        gone.reset();
        EXPECT_EQ(clock::heldTimers(), QList<QTimer *>{&timer}); // a deleted timer drops out

        clock::releaseHeldTimers();
        EXPECT_TRUE(clock::heldTimers().isEmpty());
        // The released timer fires from the event loop, so events are processed before the count
        // is checked.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(fired, 1);
        // The timer fires at release with its interval left as set.
        EXPECT_EQ(timer.interval(), 60000);

        clock::start(timer);
        // stop drops a held timer, so the next release fires nothing.
        clock::stop(timer);
        EXPECT_TRUE(clock::heldTimers().isEmpty());
        clock::releaseHeldTimers();
        QCoreApplication::processEvents();
        EXPECT_EQ(fired, 1);
    }
    clock::start(timer); // not held: the timer runs on its own again
    EXPECT_TRUE(timer.isActive());
    EXPECT_TRUE(clock::heldTimers().isEmpty());
    timer.stop();
}

} // namespace
} // namespace tivra
