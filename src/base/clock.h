#pragma once
#include <QDate>
#include <QDateTime>

#include <functional>

// The program's clock. Everything that defaults to "today" or "now" reads it here, so tests
// fix the time (Services::Tests::now) instead of waiting for it.
namespace tivra::clock {

QDateTime now();
QDate today();
// Pauses the caller; under a test clock, which moves by itself, it returns at once.
void pause(int milliseconds);

} // namespace tivra::clock
