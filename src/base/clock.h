#pragma once
#include <QDate>
#include <QDateTime>

#include <QList>

#include <functional>

class QTimer;

// The program's clock. Everything that defaults to "today" or "now" reads it here, so tests
// fix the time (Services::Tests::now) instead of waiting for it.
namespace tivra::clock {

QDateTime now();
QDate today();
// Pauses the caller; under a test clock, which moves by itself, it returns at once.
void pause(int milliseconds);

// Milliseconds on a steady clock, for time-outs. A test replaces it (Services::Tests::elapsedMs)
// to decide when a wait's time runs out, instead of racing a busy machine.
qint64 elapsedMs();

// Starts a single-shot timer that waits on the clock (a window that closes by itself a moment
// later). While a test holds timers they are only queued, so a slow machine never lets one fire
// early.
void start(QTimer &timer);
void stop(QTimer &timer);
void holdTimersForTesting(bool hold);
// The held timers still alive, oldest first.
QList<QTimer *> heldTimers();
// Fires every held timer at the next turn of the event loop, as if its time had passed.
void releaseHeldTimers();

} // namespace tivra::clock
