#include "base/clock.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace tivra::clock {

namespace {
std::function<QDateTime()> &source()
{
    static std::function<QDateTime()> fn;
    return fn;
}
std::function<qint64()> &elapsedSource()
{
    static std::function<qint64()> fn;
    return fn;
}

struct Held
{
    bool hold = false;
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

void setNowForTesting(std::function<QDateTime()> now) { source() = std::move(now); }

qint64 elapsedMs()
{
    if (elapsedSource())
        return elapsedSource()();
    static QElapsedTimer steady;
    if (!steady.isValid())
        steady.start();
    return steady.elapsed();
}

void setElapsedForTesting(std::function<qint64()> elapsed) { elapsedSource() = std::move(elapsed); }

void start(QTimer &timer)
{
    if (!held().hold) {
        timer.start();
        return;
    }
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
