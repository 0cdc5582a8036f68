#pragma once
#include "road_fixture.h"

#include "base/services.h"
#include "comm/socket_proposta.h"

#include <QElapsedTimer>
#include <QJsonArray>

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

} // namespace tivra::test
