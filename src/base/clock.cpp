#include "base/clock.h"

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

void setNowForTesting(std::function<QDateTime()> now) { source() = std::move(now); }

} // namespace tivra::clock
