#pragma once
#include "road_fixture.h"

#include "base/services.h"
#include "comm/socket_proposta.h"

#include <QElapsedTimer>
#include <QJsonArray>

#include <functional>
#include <memory>

namespace tivra::test {

// An installation of central 001, whose agenda and orders go through the central's server,
// beside the simulated central with its protocol server; the settings point at the server's
// port with the login secret the server checks.
class ServerInstall : public RoadInstall
{
public:
    explicit ServerInstall(const QStringList &centralArguments = {}, bool seedAgenda = true);

    // A session opened as the program opens it (its notices shown as message boxes), logged in
    // unless told otherwise.
    std::unique_ptr<TSocketProposta> session(bool login = true);
    // Every command the server received, in order: code and payload.
    QList<QPair<QString, QString>> commands() const;
    QStringList codes() const;
    void setSetting(const QString &key, const QString &value);
};

// The waits' clock running `factor` times faster than the real one, so time-outs of seconds
// pass in a fraction of that.
class FastClock
{
public:
    explicit FastClock(int factor)
    {
        timer_.start();
        services().tests.elapsedMs = [this, factor] { return timer_.elapsed() * factor; };
    }
    ~FastClock() { services().tests.elapsedMs = nullptr; }
    FastClock(const FastClock &) = delete;
    FastClock &operator=(const FastClock &) = delete;

private:
    QElapsedTimer timer_;
};

// The waits' clock at its real pace until `begun()` holds, then `factor` times faster: a wait
// whose end is the point of a test passes in a moment, while what comes before it (logging in,
// earlier replies) keeps its real time on a busy machine. begun() is asked at most every 50 ms.
class FastClockOnce
{
public:
    FastClockOnce(int factor, std::function<bool()> begun) : begun_(std::move(begun))
    {
        timer_.start();
        services().tests.elapsedMs = [this, factor] {
            const qint64 now = timer_.elapsed();
            if (!fast_ && now - asked_ >= 50) {
                asked_ = now;
                fast_ = begun_();
            }
            clock_ += (now - last_) * (fast_ ? factor : 1);
            last_ = now;
            return clock_;
        };
    }
    ~FastClockOnce() { services().tests.elapsedMs = nullptr; }
    FastClockOnce(const FastClockOnce &) = delete;
    FastClockOnce &operator=(const FastClockOnce &) = delete;

private:
    std::function<bool()> begun_;
    QElapsedTimer timer_;
    qint64 last_ = 0, asked_ = -50, clock_ = 0;
    bool fast_ = false;
};

} // namespace tivra::test
