#include "base/clock.h"

#include <QThread>

namespace tivra::clock {

namespace {
std::function<QDateTime()> &source()
{
    static std::function<QDateTime()> fn;
    return fn;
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

} // namespace tivra::clock
