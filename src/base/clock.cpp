/*
 * Answers now, today and elapsed time from the test hooks in services().tests when those are set,
 * and from the system clocks otherwise. start and stop send timers through a hold list, so a test
 * that holds timers decides when they fire by calling releaseHeldTimers.
 */
#include "base/clock.h"

#include "base/services.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace tivra::clock {

namespace {
// An empty function means the real clock is in use.
const std::function<QDateTime()> &source() { return services().tests.now; }

struct Held
{
    bool hold = false;
    // QPointer turns null when a timer is deleted, so heldTimers can skip the dead ones.
    QList<QPointer<QTimer>> timers;
};

Held &held()
{
    static Held h;
    return h;
}

} // namespace

QDateTime now() { return source() ? source()() : QDateTime::currentDateTime(); }

QDate today() { return now().date(); }

void pause(int milliseconds)
{
    if (!source() && milliseconds > 0)
        QThread::msleep(milliseconds);
}

qint64 elapsedMs()
{
    if (services().tests.elapsedMs)
        return services().tests.elapsedMs();
    // Started on the first call, so the first reading is near 0.
    static QElapsedTimer steady;
    if (!steady.isValid())
        steady.start();
    return steady.elapsed();
}

void start(QTimer &timer)
{
    if (!held().hold) {
        timer.start();
        return;
    }
    // Stopping first keeps an already running timer from firing, and removeAll keeps it from being
    // listed twice.
    stop(timer);
    held().timers << &timer;
}

void stop(QTimer &timer)
{
    timer.stop();
    held().timers.removeAll(QPointer<QTimer>(&timer));
}

void holdTimersForTesting(bool hold)
{
    held().hold = hold;
    // Switching either way drops whatever was queued.
    held().timers.clear();
}

QList<QTimer *> heldTimers()
{
    QList<QTimer *> alive;
    for (const QPointer<QTimer> &timer : std::as_const(held().timers))
        if (timer)
            alive << timer.data();
    return alive;
}

void releaseHeldTimers()
{
    const QList<QTimer *> timers = heldTimers();
    held().timers.clear();
    for (QTimer *timer : timers)
        QMetaObject::invokeMethod(timer, "timeout", Qt::QueuedConnection);
}

} // namespace tivra::clock
