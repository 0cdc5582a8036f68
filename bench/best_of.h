#pragma once
#include <QElapsedTimer>

#include <algorithm>
#include <functional>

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

} // namespace tivra::bench
