#include "base/clock.h"

#include "base/services.h"

#include <QThread>

namespace tivra::clock {

namespace {
const std::function<QDateTime()> &source() { return services().tests.now; }
} // namespace

QDateTime now() { return source() ? source()() : QDateTime::currentDateTime(); }

QDate today() { return now().date(); }

void pause(int milliseconds)
{
    if (!source() && milliseconds > 0)
        QThread::msleep(milliseconds);
}

} // namespace tivra::clock
