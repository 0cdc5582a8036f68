/*
 * A local QEventLoop waits until a condition holds, a deadline passes or the program is ending.
 * run() tests the condition once before entering the loop. After that, check() re-tests it on each
 * tick, on each wakeOn signal and on application quit, records the reason in end_ and quits the
 * loop. Every connection has context_ as its receiver, so they all go when the WaitUntil is
 * destroyed.
 */
#include "base/wait_until.h"

#include "base/application.h"
#include "base/clock.h"

#include <QCoreApplication>
#include <QTimer>

namespace tivra {

namespace {

bool ending = false;

qint64 now() { return clock::elapsedMs(); }

} // namespace

bool programEnding()
{
    const TApplication *app = currentApplication();
    // The program counts as ending either through the flag set here or through the current
    // application's lTerminate.
    return ending || (app && app->lTerminate);
}

void setProgramEnding(bool value) { ending = value; }

WaitUntil::WaitUntil(int timeoutMs, int tickMs) : timeoutMs_(timeoutMs), tickMs_(tickMs)
{
    restartClock();
    if (QCoreApplication *app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, &context_,
                         [this] {
                             setProgramEnding(true);
                             check();
                         });
}

WaitUntil::~WaitUntil() = default;

void WaitUntil::restartClock() { deadline_ = now() + timeoutMs_; }

void WaitUntil::check()
{
    // Calls made while the loop is not running, before exec() or after it returns, change nothing.
    if (!loop_.isRunning())
        return;
    if (done_ && done_()) {
        end_ = WaitEnd::Done;
        loop_.quit();
    } else if (programEnding()) {
        end_ = WaitEnd::Ended;
        loop_.quit();
    } else if (now() >= deadline_) {
        end_ = WaitEnd::TimedOut;
        loop_.quit();
    }
}

WaitEnd WaitUntil::run(std::function<bool()> done)
{
    done_ = std::move(done);
    if (done_())
        return WaitEnd::Done;
    if (programEnding())
        return WaitEnd::Ended;
    QTimer tick;
    // The tick is no longer than the limit and at least 1 ms, so WaitUntil(50, 100) ticks every 50
    // ms.
    tick.setInterval(qMax(1, qMin(tickMs_, timeoutMs_)));
    QObject::connect(&tick, &QTimer::timeout, &context_, [this] { check(); });
    tick.start();
    end_ = WaitEnd::TimedOut;
    // A zero-delay check as soon as the loop starts catches a condition that became true between
    // the first test and exec().
    QTimer::singleShot(0, &context_, [this] { check(); });
    loop_.exec();
    done_ = nullptr;
    return end_;
}

} // namespace tivra
