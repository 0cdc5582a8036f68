#pragma once
#include "base/services.h"

#include <QDateTime>

namespace tivra::test {

// The program's clock stopped at one moment while the object lives.
struct FixedClock
{
    explicit FixedClock(const QDateTime &at = QDateTime(QDate(2026, 12, 14), QTime(10, 0)))
    {
        services().tests.now = [at] { return at; };
    }
    ~FixedClock() { services().tests.now = nullptr; }
    FixedClock(const FixedClock &) = delete;
    FixedClock &operator=(const FixedClock &) = delete;
};

} // namespace tivra::test
