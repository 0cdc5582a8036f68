#pragma once
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <type_traits>

namespace tivra::bench {

// The fastest of a few runs, in milliseconds: the figure least disturbed by other work.
inline double bestOf(int runs, const std::function<void()> &f)
{
    double out = 1e18;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        out = std::min(out, t.nsecsElapsed() / 1e6);
    }
    return out;
}

// The fastest time of each named figure over a run, in milliseconds.
inline std::map<std::string, double> &fastest()
{
    static std::map<std::string, double> times;
    return times;
}

// Times f as one iteration of a benchmark on manual time and keeps the fastest under `name`;
// answers what f answers.
template <typename F>
auto timeIteration(benchmark::State &state, const std::string &name, F &&f)
{
    QElapsedTimer t;
    t.start();
    const auto done = [&] {
        const double ms = t.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1000);
        auto it = fastest().find(name);
        if (it == fastest().end() || ms < it->second)
            fastest()[name] = ms;
    };
    if constexpr (std::is_void_v<std::invoke_result_t<F>>) {
        f();
        done();
    } else {
        auto result = f();
        done();
        return result;
    }
}

} // namespace tivra::bench
