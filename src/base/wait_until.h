#pragma once
#include <QEventLoop>
#include <QObject>

#include <functional>

// The one way the program waits for something (a reply, a process, a lock): a local event loop
// that keeps the windows painting and ends when the condition holds, the time limit passes, or
// the program is ending. It re-checks the condition on every signal given to wakeOn() and on a
// short tick. Never call it from inside a socket handler.
namespace tivra {

enum class WaitEnd { Done, TimedOut, Ended };

class WaitUntil
{
public:
    explicit WaitUntil(int timeoutMs, int tickMs = 100);
    ~WaitUntil();
    WaitUntil(const WaitUntil &) = delete;
    WaitUntil &operator=(const WaitUntil &) = delete;

    template <typename Sender, typename Signal>
    void wakeOn(const Sender *sender, Signal signal)
    {
        QObject::connect(sender, signal, &context_, [this] { check(); });
    }
    // Restarts the time limit (for waits measured from the last exchange).
    void restartClock();

    WaitEnd run(std::function<bool()> done);

private:
    void check();

    QObject context_;
    QEventLoop loop_;
    std::function<bool()> done_;
    int timeoutMs_;
    int tickMs_;
    qint64 deadline_ = 0;
    WaitEnd end_ = WaitEnd::TimedOut;
};

// Set when the program is closing; every wait ends.
bool programEnding();
void setProgramEnding(bool ending);

} // namespace tivra
